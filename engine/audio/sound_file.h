// Sound files through libsndfile: how long a file plays, and writing the
// recorder's 16-bit PCM files (WAV or AIFF).
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

struct sf_private_tag;  // libsndfile's SNDFILE
struct OggVorbis_File;  // libvorbisfile's decoder

namespace eng {

struct SoundFileInfo {
  int64_t frames = 0;
  int sampleRate = 0;
  int channels = 0;
  double lengthMs() const { return sampleRate > 0 ? static_cast<double>(frames) * 1000.0 / sampleRate : 0.0; }
};

// The format of a whole file held in memory; nothing when it cannot be read (Ogg
// Vorbis through libvorbisfile, everything else through libsndfile) or claims
// to last more than an hour.
std::optional<SoundFileInfo> probeSound(const std::vector<uint8_t>& bytes);
// The same for a file on disk, from its header: the samples are not read, so a
// file of any size costs a few reads.
std::optional<SoundFileInfo> probeSoundFile(const std::string& path);

// Whether the bytes begin as an Ogg file does.
bool isOgg(const std::vector<uint8_t>& bytes);

// A whole Ogg Vorbis file held in memory, decoded to 16-bit interleaved samples;
// nothing when it is not one or cannot be decoded to its end.
struct DecodedSound {
  int sampleRate = 0, channels = 0;
  std::vector<int16_t> samples;
};
std::optional<DecodedSound> decodeOgg(const std::vector<uint8_t>& bytes);
// Any sound file held in memory (Ogg Vorbis as above, WAV and AIFF through libsndfile),
// every channel kept; nothing when it cannot be read to its end.
std::optional<DecodedSound> decodeSound(const std::vector<uint8_t>& bytes);

enum class SoundContainer { Wav, Aiff };
// ".aif" and ".aiff" (any case) are AIFF; everything else, a bare name included, is WAV.
SoundContainer containerForPath(const std::string& path);

// Reads a sound file as 16-bit mono, in pieces (several channels are averaged):
// Ogg Vorbis through libvorbisfile, everything else through libsndfile. Only
// the piece asked for is held, so a file of any length costs the same memory.
class SoundFileReader {
 public:
  SoundFileReader() = default;
  SoundFileReader(const SoundFileReader&) = delete;
  SoundFileReader& operator=(const SoundFileReader&) = delete;
  ~SoundFileReader();

  // False when the file cannot be read as a sound.
  bool open(const std::string& path);
  // The same from an open stream, which the reader takes over (and closes, also on failure).
  bool open(std::FILE* file);
  // Up to `frames` frames into `out`; returns how many (0 at the end or after an error).
  size_t read(int16_t* out, size_t frames);
  // The whole rest of the file.
  std::vector<int16_t> readAll();
  void close();
  const SoundFileInfo& info() const { return info_; }

 private:
  size_t readInterleaved(int16_t* out, size_t frames);

  std::FILE* stream_ = nullptr;
  sf_private_tag* file_ = nullptr;
  OggVorbis_File* ogg_ = nullptr;  // owned
  SoundFileInfo info_;
  std::vector<int16_t> interleaved_;
};

// Writes 16-bit PCM. Not copyable; closing finishes the file's header.
class SoundFileWriter {
 public:
  SoundFileWriter() = default;
  SoundFileWriter(const SoundFileWriter&) = delete;
  SoundFileWriter& operator=(const SoundFileWriter&) = delete;
  ~SoundFileWriter() { close(); }

  // False (with error() saying why) when the file cannot be created.
  bool open(const std::string& path, SoundContainer container, int sampleRate, int channels = 1);
  // `frames` frames of interleaved samples; false when the write failed.
  bool write(const int16_t* samples, size_t frames);
  bool write(const std::vector<int16_t>& samples) { return write(samples.data(), samples.size() / channels_); }
  void close();
  bool isOpen() const { return file_ != nullptr; }
  const std::string& error() const { return error_; }

 private:
  sf_private_tag* file_ = nullptr;
  int channels_ = 1;
  std::string error_;
};

}  // namespace eng
