// The report document at the root of a report tree, with its page header
// and footer. Including this header brings in every structured group a
// report builder uses: paragraphs, sections, tables and chunked sections.
#pragma once

#include <cstdint>
#include <memory>

#include "reports/ChunkedSection.h"
#include "reports/ColumnFit.h"
#include "reports/Groups.h"
#include "reports/Paragraph.h"
#include "reports/Table.h"

namespace mivo {

// The report document: the root of a report tree, with its page header and
// footer (owned, not among its children).
class TReport : public TRptVerticalGroup {
public:
    TReport();
    ~TReport() override;
    const char* ClassName() const override { return "TReport"; }

    // The formatter formatting the report now; null between runs.
    TFormatter* GetFormatter() const override { return formatter_; }
    void SetFormatter(TFormatter* formatter) { formatter_ = formatter; }
    bool SetsContext() const override { return true; }

    TRptHVGroup& Header() { return *header_; }
    TRptHVGroup& Footer() { return *footer_; }

    // The table counter, then incremented (the first table is number 1).
    std::int32_t NextTableNumber();

    // Paper orientation: 0 portrait, 1 landscape.
    std::uint8_t PageOrientation = 0;
    // The report's page range in the print preview.
    std::int32_t FirstPage = 0;
    std::int32_t LastPage = 0;

private:
    TFormatter* formatter_ = nullptr;
    std::unique_ptr<TRptHVGroup> header_;
    std::unique_ptr<TRptHVGroup> footer_;
    std::int32_t tableCounter_ = 1;
};

}  // namespace mivo
