#include "engine/figures/skeleton_figure.h"

#include <map>

#include "engine/display/objects.h"
#include "engine/engine.h"
#include "engine/services/resources.h"
#include "engine/frame/runtime.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_json.h"
#include "engine/base/trace.h"

namespace eng {

namespace {

void warn(const std::string& msg) { trace().warn(msg); }

// Skeleton data is read once per file, at scale 1; each figure applies its reader's
// scale as the skeleton's own scale, which moves and sizes everything the same way.
std::shared_ptr<const skel::SkeletonData> skeletonData(const std::string& file) {
  auto& cache = engine().skeletons;
  auto it = cache.find(file);
  if (it != cache.end()) return it->second;
  skel::SkeletonJson reader([file](const std::string& m) { warn(file + ": " + m); });
  reader.scale = 1;
  auto text = resources().readText(file);
  if (!text) warn("missing skeleton " + file);
  auto data = reader.read(text ? *text : std::string_view("{}"));
  cache[file] = data;
  return data;
}

}  // namespace

struct SkeletonFigure::Impl {
  std::string file, folder;
  std::shared_ptr<const skel::SkeletonData> data;
  std::unique_ptr<skel::Skeleton> skeleton;
  std::shared_ptr<skel::AnimationStateData> stateData;
  std::unique_ptr<skel::AnimationState> state;
  // The part images of each slot, one per image name, made when first shown.
  std::vector<std::vector<std::shared_ptr<Image>>> parts;
  std::vector<skel::RegionDraw> regions;
  std::vector<Image*> order;  // this frame's parts, in draw order (the group holds them)

  Image* part(Group& group, int slot, std::string_view image) {
    if (parts.size() <= static_cast<size_t>(slot)) parts.resize(static_cast<size_t>(slot) + 1);
    auto& mine = parts[static_cast<size_t>(slot)];
    for (auto& img : mine)
      if (img->name == image) return img.get();
    // The image hook: the part image is the folder + attachment name + ".png".
    auto img = newImageRect(folder + std::string(image) + ".png", 1, 1);
    img->useMatrix = true;
    img->name = std::string(image);
    group.insert(img);
    mine.push_back(img);
    return img.get();
  }
};

std::shared_ptr<SkeletonFigure> SkeletonFigure::build(const SkeletonFile& file, Group& parent, const std::string& name) {
  auto f = std::shared_ptr<SkeletonFigure>(new SkeletonFigure());
  f->impl_ = std::make_unique<Impl>();
  auto& im = *f->impl_;
  im.file = file.skeleton;
  im.folder = file.imageFolder;
  im.data = skeletonData(file.skeleton);
  im.skeleton = std::make_unique<skel::Skeleton>(im.data);
  im.skeleton->scaleX = im.skeleton->scaleY = file.scale;
  im.stateData = std::make_shared<skel::AnimationStateData>(im.data, [n = file.skeleton](const std::string& m) {
    warn(n + ": " + m);
  });
  im.state = std::make_unique<skel::AnimationState>(im.stateData, [n = file.skeleton](const std::string& m) {
    warn(n + ": " + m);
  });
  // The four hooks are there for the app; ours do nothing.
  im.state->onStart = [](const skel::TrackEntry&) {};
  im.state->onEnd = [](const skel::TrackEntry&) {};
  im.state->onComplete = [](const skel::TrackEntry&, int) {};
  im.state->onEvent = [](const skel::TrackEntry&, const skel::Event&) {};

  f->group_ = make<SkeletonNode>();
  f->group_->name = name;
  f->group_->anchorX = f->group_->anchorY = 0;
  parent.insert(f->group_);
  im.skeleton->updateWorldTransform();
  f->sync();
  return f;
}

SkeletonFigure::~SkeletonFigure() { stopUpdates(); }

void SkeletonFigure::setPosition(float x, float y) {
  group_->x = x;
  group_->y = y;
}

void SkeletonFigure::setMix(const std::string& from, const std::string& to, float seconds) {
  impl_->stateData->setMix(from, to, seconds);
}

void SkeletonFigure::play(const std::string& animation, bool loop) {
  if (impl_->state->setAnimation(0, animation, loop)) group_->animation = animation;
}

std::string SkeletonFigure::current() const { return std::string(impl_->state->currentAnimationName(0)); }

void SkeletonFigure::setBonesToSetupPose() { impl_->skeleton->setBonesToSetupPose(); }
void SkeletonFigure::setToSetupPose() { impl_->skeleton->setToSetupPose(); }

void SkeletonFigure::advance(double seconds) {
  auto& im = *impl_;
  im.state->update(static_cast<float>(seconds));
  im.state->apply(*im.skeleton);
  im.skeleton->updateWorldTransform();
  sync();
}

void SkeletonFigure::sync() {
  auto& im = *impl_;
  im.skeleton->regionsToDraw(im.regions);
  im.order.clear();
  for (auto& slot : im.parts)
    for (auto& img : slot) img->isVisible = false;
  for (auto& r : im.regions) {
    Image* img = im.part(*group_, r.slot, r.image);
    // Skeleton space is y up with the image's v axis up; the display is y down.
    img->matrix = {r.a, -r.c, -r.b, r.d, r.tx, -r.ty};
    img->x = r.tx;
    img->y = -r.ty;
    img->width = r.width;
    img->height = r.height;
    img->tint = {r.tint.r, r.tint.g, r.tint.b, 1};
    img->alpha = r.tint.a;
    img->isVisible = true;
    im.order.push_back(img);
  }
  // Keep the group's children in draw order; hidden parts stay above, out of the way.
  // Compared by address: the usual frame, with nothing to move, copies no pointer.
  for (size_t i = 0; i < im.order.size(); ++i) {
    const auto& kids = group_->children();
    if (i >= kids.size() || kids[i].get() != im.order[i]) group_->insert(i, im.order[i]->shared_from_this());
  }
}

void SkeletonFigure::startUpdates(OwnerId owner) {
  stopUpdates();
  lastFrame_ = 0;
  std::weak_ptr<SkeletonNode> alive = group_;
  frameListener_ = runtime().addFrameListener(
      [this, alive](double nowMs) {
        if (alive.expired()) return;
        double t = nowMs / 1000.0;
        advance(t - lastFrame_);
        lastFrame_ = t;
      },
      owner);
}

void SkeletonFigure::stopUpdates() {
  if (frameListener_) runtime().removeFrameListener(frameListener_);
  frameListener_ = 0;
}

void SkeletonFigure::fadeIn(double ms, OwnerId owner) {
  group_->alpha = 0;
  TweenParams p;
  p.alpha = 1;
  p.time = ms;
  runtime().tweens.to(group_, p, owner);
}

void SkeletonFigure::remove(double ms) {
  stopUpdates();
  auto g = group_;
  if (ms <= 0) {
    g->removeSelf();
    return;
  }
  TweenParams p;
  p.alpha = 0;
  p.time = ms;
  p.onComplete = [g] { g->removeSelf(); };
  runtime().tweens.to(g, p);
}

}  // namespace eng
