// Draws the display list onto an SDL_Renderer. The same code draws into a
// window (real runs) and into a software renderer on a surface (headless runs,
// where `shot` draws a frame offscreen), so a shot is exactly what the window
// shows. Everything goes through SDL_RenderGeometry: pictures and text as
// textured quads, shapes as triangles, each with its full affine transform.
#pragma once

#include <memory>
#include <string>

#include "engine/display/display.h"
#include "engine/graphics/letterbox.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace eng {

class Images;
class TextEngine;

class Renderer {
 public:
  // Draws through `target`, which the caller keeps (and destroys after this).
  explicit Renderer(SDL_Renderer* target);
  Renderer(SDL_Renderer* target, Images& images, TextEngine& text);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  Color background{0, 0, 0, 1};

  // On (the default): a picture drawn at about half its pixels or less gets a texture
  // of half their size (a quarter at most; made again finer should it be drawn
  // larger): fewer texels read each frame, less memory. Offscreen renderers (shots)
  // turn it off: every picture a texture of its full pixels.
  void setCompactTextures(bool on);
  // On: the small pictures of one folder share a texture (an atlas), so a figure's
  // parts go out as one call, drawing the same pixels. Off by default: on llvmpipe
  // fewer calls did not pay for sampling parts of a larger texture (pages 3 and 5
  // drew slower, page 6 no faster); a GPU whose calls cost more may gain.
  void setAtlases(bool on);
  // Text is rendered once it is on the screen or within half a screen of it (or of
  // its scroll view's window). With a budget (ms >= 0), a frame makes new textures
  // (text rendered, pictures taken) until it has spent that long, one at least,
  // and leaves the rest to later frames, so a screenful of new text or pictures
  // comes in over a few frames instead of stalling one; a changed text shows as
  // it was until then. Below 0 (the default, as for shots): all a frame shows.
  void setTextureBudget(double ms);
  // On (a window): groups marked isLayer are drawn from a texture of their own
  // that takes only what was added to them; their children fading together fade
  // the copy, as one picture (what overlaps inside does not show through), and
  // translucent edges may differ by a few levels where the content is of more
  // than one colour. Off (the default, as for shots): object by object.
  void setLayers(bool on);

  // Clears to the background and draws `stage` and everything in it, letter-boxed
  // onto the target's output size. The caller presents the frame.
  void draw(const DisplayObject& stage);
  // Writes the frame drawn last as a PNG (for a window: before it is presented).
  bool saveFrame(const std::string& path);
  // The letterbox of the last frame.
  const Letterbox& letterbox() const;
  // How the last frame was sent: its SDL calls, and how many of them came from the
  // backdrop layer (objects marked isBackdrop that stayed as they were, drawn once
  // into a texture of the screen's size that each frame starts from), how many
  // pictures it drew (none while the first ones are still being decoded), and how
  // many layer groups went out as a copy of their texture; and the new textures it
  // made (texts rendered, pictures taken), the time they took and the slowest of them.
  struct FrameStats {
    int calls = 0, fromLayer = 0, pictures = 0, layerCopies = 0;
    int texturesMade = 0;
    double textureMs = 0, slowestTextureMs = 0;
    std::string slowestTexture;  // a picture's file, or a text's font, length and size in pixels
  };
  const FrameStats& lastFrame() const;
  SDL_Renderer* target() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A software renderer on a surface of the screen's size: what a headless run
// draws its shots with. It keeps its textures from one shot to the next.
class OffscreenRenderer {
 public:
  OffscreenRenderer(int width, int height);
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  Renderer& renderer() { return *renderer_; }
  SDL_Surface* surface() const { return surface_; }
  // Draws a frame of `stage` and writes it to `path`.
  bool shot(const DisplayObject& stage, const std::string& path);

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
};

}  // namespace eng
