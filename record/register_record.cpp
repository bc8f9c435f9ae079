#include "record/register_record.h"

#include "app/app_context.h"
#include "app/gates.h"
#include "engine/frame/runtime.h"
#include "record/record_page.h"

namespace tarimbo {

void registerRecordPages() {
  for (int n = 1; n <= 6; ++n) {
    const PageEntry& entry = recordPage(n);
    eng::runtime().scenes.registerScene(entry.scene, [&entry] {
      // Loading the page: the page button is free, everything else waits for the first show.
      gates::pageLoading();
      return std::make_unique<RecordPage>(entry, pageScrollRecord());
    });
  }
}

}  // namespace tarimbo
