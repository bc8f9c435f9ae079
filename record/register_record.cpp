/*
 * Hands `registerPages` the record page table and a factory that gives each page the shared
 * picker.
 */
#include "record/register_record.h"

#include "record/record_page.h"
#include "story/register_story.h"

namespace tarimbo {

void registerRecordPages() {
  registerPages(recordPage,
                [](const PageEntry& entry) { return std::make_unique<RecordPage>(entry, pageScrollRecord()); });
}

}  // namespace tarimbo
