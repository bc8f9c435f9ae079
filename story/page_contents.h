// What the story pages put on their scene besides background and buttons: the
// still pictures, the actors, page 2's drawing board, page 5's food spots, page
// 6's dinner spots, page 1's touch blockers, and the hooks their actors call
// back. Each page is a table of build steps (bottom to top) plus the orders in
// which its actors are armed and removed, so both storybook modes can share
// the machinery with tables of their own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actors/actor.h"
#include "engine/display/display.h"
#include "engine/frame/scenes.h"

namespace tarimbo {

// Reference points a position is taken from: the content centre, the content
// size, the visible screen edges, or the page's placement references.
enum class RefX { Cx, Right, TableX, P3RefX };
enum class RefY { Cy, H, Bottom, TableY, P3RefY };

struct Place {
  RefX rx = RefX::Cx;
  float dx = 0;
  RefY ry = RefY::Cy;
  float dy = 0;
};

// A still picture, stored at four times its display size, placed by its centre.
struct StaticPicture {
  const char* name;
  const char* file;
  float pixelWidth, pixelHeight;
  Place at;
  bool swallows;  // consumes every touch on it, so actors beneath do not answer there
};

// An invisible touch area, by its centre offset from its group's origin.
struct TouchSpot {
  float dx, dy, width, height;
  const char* shape = "";
};

enum class SpotKind { Blocker, Food, Dinner };
struct SpotGroup {
  SpotKind kind;
  Place origin;
  std::vector<TouchSpot> spots;
};

struct BuildStep {
  enum class Kind { Actor, Picture, Board, Spots, MoveTable };
  Kind kind;
  const char* module = "";  // Actor: the module loaded
  const char* global = "";  // Actor: the scene global that holds it
  StaticPicture picture{};  // Picture
  const SpotGroup* spots = nullptr;  // Spots
  float tableDx = 0;  // MoveTable: tableX becomes cx + tableDx
};

BuildStep actorStep(const char* module, const char* global);
BuildStep pictureStep(StaticPicture picture);
BuildStep boardStep();
BuildStep spotsStep(const SpotGroup& group);
BuildStep moveTableStep(float dx);

struct ActorExit {
  const char* global;
  bool disposeVoice;  // disposeVoiceExit() before removeAnim()
};

struct PageContentsTable {
  std::vector<BuildStep> body;          // between the home button and the page's buttons
  std::vector<BuildStep> afterButtons;  // above the buttons (the star)
  std::vector<BuildStep> atShow;        // created at show, just before the text (page 2's queen)
  std::vector<const char*> touchable;   // actors armed at the first show, in order
  const char* clock = nullptr;          // stopped first when the page is left
  std::vector<ActorExit> exitOrder;
  double boardFadeInMs = 500;           // changeBoard's fade-in of the next board
  bool drawsFirstSpeaker = false;       // page 6: the first dinner speaker is drawn at create
};

// The read-mode contents of page 1 to 6.
const PageContentsTable& readModeContents(int page);

// The page's still pictures (`staticImages`): placed at opacity 0, faded in at
// show, faded out when the page is left.
std::shared_ptr<eng::Image> placeStaticImage(eng::Group& parent, const StaticPicture& picture, const PageHost& refs);
eng::Point resolve(const Place& at, const PageHost& refs);

// Who speaks at the next accepted dinner-spot touch ("king" or "queen"; empty
// until drawn). One value for the whole run, shared by both modes' page six.
std::string& kingOrQueen();
// Draws the first speaker from the random generator seeded with the local time.
void drawFirstSpeaker();

// Release or take the actors' input lock (`enableAnimTouches`, `disableAnimTouches`).
void enableAnimTouches();
void disableAnimTouches();

// The contents of one page while it is on screen.
class PageContents {
 public:
  PageContents(eng::Scene& scene, PageHost& host, const PageContentsTable& table);

  void build(const std::vector<BuildStep>& steps);
  // Page 2 at show: board 1 fades in.
  void showFirstBoard();
  // The first show: the actors, in the page's order, and the page's own touch areas answer.
  void enableFirstTime();
  // Leaving: the board on show fades out with the still pictures.
  void fadeOutBoard(double ms);
  // Clean-up: the clock first, then the actors in the page's order, each unloaded.
  void killClock();
  void removeActors();
  // Page 1's touch blockers go with the clean-up.
  void removeBlockers();

  Actor* actor(const std::string& global) const;
  template <class T>
  T* actorAs(const std::string& global) const {
    return dynamic_cast<T*>(actor(global));
  }

  // Hooks the actors call through the page.
  void changeBoard();
  void starIsDone();
  void triggerKingTouch();
  void triggerQueenTouch();
  void kingEatingAnimation();
  void queenEatingAnimation();

  int currentBoard() const { return currentBoard_; }

 private:
  void buildStep(const BuildStep& step);
  void buildBoard();
  void buildSpots(const SpotGroup& group);
  bool foodSpotTouch(const eng::TouchEvent& e, const std::string& shape);
  bool dinnerSpotTouch(const eng::TouchEvent& e);
  bool pictureTouch(const eng::TouchEvent& e);
  void eat(const std::string& body, const std::string& arm, const std::string& sound);
  // Plays a page sound on channel 2, held in `channel2audio`; `onEnd` runs when it
  // ends, with whether it completed, while the page exists.
  void playPageSound(const std::string& name, std::function<void(bool completed)> onEnd);

  eng::Scene& scene_;
  PageHost& host_;
  const PageContentsTable& table_;
  std::vector<std::pair<std::string, std::shared_ptr<Actor>>> actors_;
  std::shared_ptr<eng::Group> boardGroup_;
  std::vector<std::shared_ptr<eng::Image>> boards_;
  std::shared_ptr<eng::DisplayObject> boardCover_;
  int currentBoard_ = 0;
  eng::TweenId previousBoardFade_ = 0;
  std::vector<std::pair<SpotKind, std::shared_ptr<eng::Group>>> spotGroups_;
};

}  // namespace tarimbo
