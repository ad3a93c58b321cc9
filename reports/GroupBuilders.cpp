// The builder operations of TRptGroup that make the document's structured
// groups: paragraphs, sections, tables and sections in chunks. They are
// declared with the rest of the builder interface (Groups.h) but belong to
// the document, above the layout, where those classes are known.
#include "model/RunTime.h"
#include "reports/Report.h"

namespace mivo {

TRptParagraph* TRptGroup::NewParagraph() { return AddNew<TRptParagraph>(); }

TRptSection* TRptGroup::NewSection(std::string title) {
    sectionCounter_ = CheckedAdd(sectionCounter_, std::int32_t{1});
    auto* section = AddNew<TRptSection>();
    section->SetTitle(std::move(title));
    section->Number = sectionCounter_;
    return section;
}

TRptChunkedSection* TRptGroup::NewChunkedSection(std::string title) {
    sectionCounter_ = CheckedAdd(sectionCounter_, std::int32_t{1});
    auto* section = AddNew<TRptChunkedSection>();
    section->SetTitle(std::move(title));
    section->Number = sectionCounter_;
    return section;
}

TRptTable* TRptGroup::NewTable(std::string title) {
    auto* table = AddNew<TRptTable>();
    table->SetTitle(std::move(title));
    TRptRoot* report = GetReport();
    table->Number = report ? report->NextTableNumber() : 0;
    return table;
}

}  // namespace mivo
