/*
 * Probes, decodes and writes 16-bit sound, choosing the library by the first four bytes: "OggS"
 * goes to libvorbisfile, the rest to libsndfile. Both libraries do their reading through small
 * callbacks, over a byte vector for whole sounds in memory or over a stdio stream for the
 * piecewise reader. Formats found in memory pass one plausibility check before sample storage is
 * sized from them. The reader owns both the stream and the decoder on top of it, so a failed open
 * and a close share one teardown path. The writer works on a path directly and needs a successful
 * open before it accepts samples.
 */
#include "engine/audio/sound_file.h"

#include <sndfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include <sys/types.h>

namespace eng {

namespace {

// libsndfile reading from a buffer in memory (resources arrive as bytes through SDL_RWops).
struct MemoryFile {
  // Borrowed, not owned: the vector must outlive the decoder reading through it.
  const std::vector<uint8_t>* bytes;
  // Stays within 0 and the vector's size: memSeek clamps, oggSeek refuses, and the reads advance
  // by no more than is left. oggRead's unsigned subtraction depends on that.
  sf_count_t pos = 0;
};

sf_count_t memLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size()); }

// A target outside the buffer lands on the nearest end instead of failing. In 100 bytes, -10 from
// SEEK_END gives 90, and +20 from SEEK_END gives 100.
sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  sf_count_t size = static_cast<sf_count_t>(m->bytes->size());
  sf_count_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? size : 0;
  m->pos = std::clamp<sf_count_t>(base + offset, 0, size);
  return m->pos;
}

sf_count_t memRead(void* out, sf_count_t count, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  sf_count_t n = std::min<sf_count_t>(count, static_cast<sf_count_t>(m->bytes->size()) - m->pos);
  if (n <= 0) return 0;
  std::memcpy(out, m->bytes->data() + m->pos, static_cast<size_t>(n));
  m->pos += n;
  return n;
}

// Only fills the write slot of SF_VIRTUAL_IO; the files here are opened with SFM_READ.
sf_count_t memWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t memTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

// No sound of ours lasts an hour: a file that claims to is damaged.
constexpr double kMaxLengthMs = 60.0 * 60 * 1000;

// The one gate for formats taken from a header. Exactly an hour still passes: at 44100 Hz that is
// 158,760,000 frames, and one frame more is refused.
std::optional<SoundFileInfo> checked(SoundFileInfo info) {
  if (info.sampleRate <= 0 || info.channels <= 0 || info.frames < 0 || info.lengthMs() > kMaxLengthMs)
    return std::nullopt;
  return info;
}

// Takes over `f` and closes it whatever the check says; `info` is the caller's own struct, so it
// is still readable after the close.
std::optional<SoundFileInfo> infoOf(SNDFILE* f, const SF_INFO& info) {
  if (!f) return std::nullopt;
  sf_close(f);
  return checked({static_cast<int64_t>(info.frames), info.samplerate, info.channels});
}

// Ogg Vorbis goes to libvorbisfile, not libsndfile: libsndfile's Ogg reader
// leaks its decoder state when a file's headers are broken.
size_t oggRead(void* out, size_t size, size_t n, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  if (size == 0) return 0;
  size_t left = m->bytes->size() - static_cast<size_t>(m->pos);
  // Like fread, counts whole items and leaves a partial one unread. With 10 bytes left, a request
  // for 3 items of 4 bytes gives min(12, 10) / 4 = 2, so 8 bytes are copied and `pos` moves by 8.
  size_t k = std::min(size * n, left) / size;
  std::memcpy(out, m->bytes->data() + m->pos, k * size);
  m->pos += static_cast<sf_count_t>(k * size);
  return k;
}

// Unlike memSeek, an offset outside the buffer is an error and leaves `pos` where it was;
// libvorbisfile expects 0 for success, not the new position.
int oggSeek(void* user, ogg_int64_t offset, int whence) {
  auto* m = static_cast<MemoryFile*>(user);
  auto size = static_cast<ogg_int64_t>(m->bytes->size());
  ogg_int64_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? size : 0;
  if (base + offset < 0 || base + offset > size) return -1;
  m->pos = base + offset;
  return 0;
}

long oggTell(void* user) { return static_cast<long>(static_cast<MemoryFile*>(user)->pos); }

// Opens the Ogg Vorbis file `m` holds into `vf` and tells its format; nothing (and
// `vf` let go) when it cannot be read. A stream whose length cannot be told (cut
// before its last page, say) is broken too.
std::optional<SoundFileInfo> openOgg(MemoryFile& m, OggVorbis_File& vf) {
  // The null slot is the close callback: ov_clear then leaves `m` alone, which belongs to the
  // caller.
  ov_callbacks io{oggRead, oggSeek, nullptr, oggTell};
  if (ov_open_callbacks(&m, &vf, nullptr, 0, io) != 0) return std::nullopt;  // it cleans up after itself
  std::optional<SoundFileInfo> out;
  vorbis_info* vi = ov_info(&vf, -1);
  ogg_int64_t frames = ov_pcm_total(&vf, -1);
  if (vi && frames > 0) out = checked({static_cast<int64_t>(frames), static_cast<int>(vi->rate), vi->channels});
  // On success `vf` stays open and the caller must ov_clear it; on failure it is already released,
  // so the caller must not.
  if (!out) ov_clear(&vf);
  return out;
}

std::optional<SoundFileInfo> probeOgg(const std::vector<uint8_t>& bytes) {
  MemoryFile m{&bytes};
  OggVorbis_File vf;
  auto info = openOgg(m, vf);
  if (info) ov_clear(&vf);
  return info;
}

}  // namespace

// The size test comes first so that memcmp never reads past a shorter vector.
bool isOgg(const std::vector<uint8_t>& bytes) { return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0; }

std::optional<DecodedSound> decodeOgg(const std::vector<uint8_t>& bytes) {
  if (!isOgg(bytes)) return std::nullopt;
  MemoryFile m{&bytes};
  OggVorbis_File vf;
  auto info = openOgg(m, vf);
  if (!info) return std::nullopt;
  DecodedSound out{info->sampleRate, info->channels, {}};
  // Sized from the stated length, which openOgg has already limited to an hour. For 48000 stereo
  // frames this is 96000 samples, so `total` is 192000 bytes.
  out.samples.resize(static_cast<size_t>(info->frames) * static_cast<size_t>(info->channels));
  size_t at = 0;
  const size_t total = out.samples.size() * sizeof(int16_t);
  bool ok = true;
  // ov_read may return far less than asked, so it is called until the buffer is full. `at` counts
  // bytes, not samples; the arguments 0, 2, 1 ask for little-endian, 16-bit, signed output.
  while (at < total) {
    int section = 0;
    long n = ov_read(&vf, reinterpret_cast<char*>(out.samples.data()) + at,
                     static_cast<int>(std::min<size_t>(total - at, 1 << 16)), 0, 2, 1, &section);
    // The stream ended before its stated length; what was decoded is kept, and the resize below
    // cuts off the unfilled tail.
    if (n == 0) break;
    if (n < 0 || ov_info(&vf, -1)->channels != info->channels) {  // damaged, or a stream that changes form
      ok = false;
      break;
    }
    at += static_cast<size_t>(n);
  }
  ov_clear(&vf);
  if (!ok || at == 0) return std::nullopt;
  out.samples.resize(at / sizeof(int16_t));
  return out;
}

namespace {

// libsndfile on the file `m` holds.
SNDFILE* openInMemory(MemoryFile& m, SF_INFO& info) {
  // `m` is handed over as the callbacks' user pointer, so it must stay in place until sf_close.
  SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
  return sf_open_virtual(&io, SFM_READ, &info, &m);
}

}  // namespace

std::optional<SoundFileInfo> probeSound(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return std::nullopt;
  if (isOgg(bytes)) return probeOgg(bytes);
  MemoryFile m{&bytes};
  SF_INFO info{};
  SNDFILE* f = openInMemory(m, info);
  return infoOf(f, info);
}

std::optional<DecodedSound> decodeSound(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return std::nullopt;
  if (isOgg(bytes)) return decodeOgg(bytes);
  MemoryFile m{&bytes};
  SF_INFO info{};
  SNDFILE* f = openInMemory(m, info);
  if (!f) return std::nullopt;
  DecodedSound out{info.samplerate, info.channels, {}};
  // The check runs before the allocation, so a header claiming more than an hour reserves nothing.
  // A refused format leaves `samples` empty and still reaches sf_close, then returns nothing.
  if (checked({static_cast<int64_t>(info.frames), info.samplerate, info.channels}) && info.frames > 0) {
    out.samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t n = sf_readf_short(f, out.samples.data(), info.frames);
    // Shrinks to the frames really delivered; a negative count is taken as zero.
    out.samples.resize(static_cast<size_t>(std::max<sf_count_t>(n, 0)) * static_cast<size_t>(info.channels));
  }
  sf_close(f);
  if (out.samples.empty()) return std::nullopt;
  return out;
}

std::optional<SoundFileInfo> probeSoundFile(const std::string& path) {
  SoundFileReader reader;
  if (!reader.open(path)) return std::nullopt;
  // open() sets no upper limit on length, so the hour's limit is applied here. The reader's
  // destructor closes the file.
  return checked(reader.info());
}

SoundContainer containerForPath(const std::string& path) {
  auto dot = path.find_last_of('.');
  auto slash = path.find_last_of("/\\");
  // A dot before the last slash belongs to a directory: "takes.aif/voice" has no extension and
  // gives Wav.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return SoundContainer::Wav;
  std::string ext = path.substr(dot + 1);
  // The cast to unsigned char matters: tolower is undefined for negative values other than EOF,
  // which bytes of a UTF-8 name can be where char is signed.
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "aif" || ext == "aiff" ? SoundContainer::Aiff : SoundContainer::Wav;
}

// ---- reading a file a piece at a time

namespace {

// The stream behind libsndfile's and libvorbisfile's reads. Offsets are 64-bit:
// a recording may be any size.
sf_count_t fileLength(void* user) {
  auto* f = static_cast<std::FILE*>(user);
  // The size is found by seeking to the end, so the position is remembered and put back; otherwise
  // the next read would start at the end of the file.
  off_t at = ftello(f);
  if (at < 0 || fseeko(f, 0, SEEK_END) != 0) return -1;
  off_t size = ftello(f);
  fseeko(f, at, SEEK_SET);
  return size;
}

sf_count_t fileSeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<std::FILE*>(user);
  if (fseeko(f, static_cast<off_t>(offset), whence) != 0) return -1;
  // fseeko only reports success, while libsndfile wants the resulting offset, hence the second
  // call.
  return ftello(f);
}

sf_count_t fileRead(void* out, sf_count_t count, void* user) {
  // A negative count would become a huge size_t in the cast below.
  if (count <= 0) return 0;
  return static_cast<sf_count_t>(std::fread(out, 1, static_cast<size_t>(count), static_cast<std::FILE*>(user)));
}

sf_count_t fileWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t fileTell(void* user) { return ftello(static_cast<std::FILE*>(user)); }

size_t oggFileRead(void* out, size_t size, size_t n, void* user) {
  return std::fread(out, size, n, static_cast<std::FILE*>(user));
}
int oggFileSeek(void* user, ogg_int64_t offset, int whence) {
  return fseeko(static_cast<std::FILE*>(user), static_cast<off_t>(offset), whence);
}
long oggFileTell(void* user) { return static_cast<long>(ftello(static_cast<std::FILE*>(user))); }

}  // namespace

SoundFileReader::~SoundFileReader() { close(); }

bool SoundFileReader::open(const std::string& path) {
  // The previous file is closed even if the new path cannot be opened.
  close();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  return f && open(f);
}

bool SoundFileReader::open(std::FILE* file) {
  close();
  if (!file) return false;
  // Owned from here on, before anything can fail, so that close() on the failure paths below also
  // closes the stream.
  stream_ = file;
  char magic[4] = {};
  bool isOggFile = std::fread(magic, 1, 4, file) == 4 && std::memcmp(magic, "OggS", 4) == 0;
  // Gives back the bytes read for the test; the decoder has to see the file from its header.
  std::rewind(file);
  SoundFileInfo info;
  if (isOggFile) {
    // Not through libsndfile: its Ogg reader leaks its decoder state on broken headers.
    auto* vf = new OggVorbis_File;
    ov_callbacks io{oggFileRead, oggFileSeek, nullptr, oggFileTell};
    if (ov_open_callbacks(file, vf, nullptr, 0, io) != 0) {  // it cleans up after itself
      delete vf;
      close();
      return false;
    }
    // Stored only once opened, because close() calls ov_clear on whatever `ogg_` holds; the failed
    // one above is deleted directly.
    ogg_ = vf;
    // A stream whose length cannot be told (cut before its last page, say) is broken, as in memory.
    vorbis_info* vi = ov_info(ogg_, -1);
    ogg_int64_t frames = ov_pcm_total(ogg_, -1);
    // When this is not filled in, `info` keeps its zeros and the test below rejects the file and
    // releases the decoder.
    if (vi && frames > 0) info = {static_cast<int64_t>(frames), static_cast<int>(vi->rate), vi->channels};
  } else {
    SF_VIRTUAL_IO io{fileLength, fileSeek, fileRead, fileWrite, fileTell};
    SF_INFO sf{};
    file_ = sf_open_virtual(&io, SFM_READ, &sf, file);
    if (!file_) {
      close();
      return false;
    }
    info = {static_cast<int64_t>(sf.frames), sf.samplerate, sf.channels};
  }
  // No limit on length here, unlike checked(), as a long recording is read in pieces. Requiring at
  // least one channel also keeps the divisions in the read methods from dividing by zero.
  if (info.sampleRate <= 0 || info.channels <= 0 || info.frames < 0) {
    close();
    return false;
  }
  info_ = info;
  return true;
}

// Up to `frames` whole frames of interleaved samples; 0 at the end or after an error.
size_t SoundFileReader::readInterleaved(int16_t* out, size_t frames) {
  if (file_) {
    sf_count_t n = sf_readf_short(file_, out, static_cast<sf_count_t>(frames));
    return n > 0 ? static_cast<size_t>(n) : 0;
  }
  if (!ogg_) return 0;
  const auto channels = static_cast<size_t>(info_.channels);
  const size_t want = frames * channels * sizeof(int16_t);
  size_t at = 0;
  while (at < want) {
    int section = 0;
    long n = ov_read(ogg_, reinterpret_cast<char*>(out) + at, static_cast<int>(std::min<size_t>(want - at, 1 << 16)),
                     0, 2, 1, &section);
    vorbis_info* vi = ov_info(ogg_, -1);
    // Damaged, or a stream that changes form part way: the reading ends there.
    if (n <= 0 || !vi || static_cast<size_t>(vi->channels) != channels) break;
    at += static_cast<size_t>(n);
  }
  // Bytes back to frames: 4096 bytes of stereo are 4096 / (2 * 2) = 1024. The piece that ended the
  // loop is not counted, even if ov_read wrote it to `out`.
  return at / (channels * sizeof(int16_t));
}

size_t SoundFileReader::read(int16_t* out, size_t frames) {
  if ((!file_ && !ogg_) || frames == 0) return 0;
  const auto channels = static_cast<size_t>(info_.channels);
  // Mono needs no averaging, so it goes straight into the caller's buffer.
  if (channels == 1) return readInterleaved(out, frames);
  // A bounded piece at a time, so a header claiming a thousand channels costs no more memory.
  constexpr size_t kPieceSamples = 8192;
  // Stereo gives 4096 frames a piece, three channels 2730. Above 8192 channels the division gives
  // 0, and the max keeps it at one frame so the loop still advances.
  const size_t perPiece = std::max<size_t>(1, kPieceSamples / channels);
  interleaved_.resize(perPiece * channels);
  size_t done = 0;
  while (done < frames) {
    size_t want = std::min(perPiece, frames - done);
    size_t n = readInterleaved(interleaved_.data(), want);
    if (n == 0) break;
    for (size_t f = 0; f < n; ++f) {
      // Summed as int, since two 16-bit samples can already overflow int16_t. The division rounds
      // toward zero: 100 and 201 give 150, -1 and 0 give 0.
      int sum = 0;
      for (size_t c = 0; c < channels; ++c) sum += interleaved_[f * channels + c];
      out[done + f] = static_cast<int16_t>(sum / static_cast<int>(channels));
    }
    done += n;
    // A short piece means the end or an error, so there is no point in asking again.
    if (n < want) break;
  }
  return done;
}

std::vector<int16_t> SoundFileReader::readAll() {
  std::vector<int16_t> all;
  int16_t piece[4096];
  // Starts from the current position. read() delivers mono, so 4096 frames fit the 4096 samples of
  // `piece`; an error ends the loop like the end of the file, keeping what came before it.
  for (size_t n; (n = read(piece, 4096)) > 0;) all.insert(all.end(), piece, piece + n);
  return all;
}

// The decoders go before the stream they read from. Each pointer is nulled, so calling this again
// does nothing, which open() and the destructor rely on.
void SoundFileReader::close() {
  if (file_) sf_close(file_);
  file_ = nullptr;
  if (ogg_) ov_clear(ogg_);  // closes nothing: the stream is ours
  delete ogg_;
  ogg_ = nullptr;
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  info_ = {};
}

bool SoundFileWriter::open(const std::string& path, SoundContainer container, int sampleRate, int channels) {
  close();
  error_.clear();
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = (container == SoundContainer::Aiff ? SF_FORMAT_AIFF : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
  file_ = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file_) {
    // There is no handle to ask after a failed open, so libsndfile is asked for its general last
    // error with a null one.
    error_ = sf_strerror(nullptr);
    return false;
  }
  // Set only on success; the vector form of write() divides by it to turn samples into frames.
  channels_ = channels;
  return true;
}

bool SoundFileWriter::write(const int16_t* samples, size_t frames) {
  if (!file_) return false;
  if (frames == 0) return true;
  sf_count_t n = sf_writef_short(file_, samples, static_cast<sf_count_t>(frames));
  // A partial write counts as failure, but the file stays open until close().
  if (n != static_cast<sf_count_t>(frames)) {
    error_ = sf_strerror(file_);
    return false;
  }
  return true;
}

// Leaves `error_` alone, so the reason for a failed write can still be read after closing; the
// next open() clears it.
void SoundFileWriter::close() {
  if (file_) sf_close(file_);
  file_ = nullptr;
}

}  // namespace eng
