// The report document at the root of a report tree, with its page header
// and footer. Including this header brings in every structured group a
// report builder uses: paragraphs, sections, tables and chunked sections.
#pragma once

#include <cstdint>

#include "reports/ChunkedSection.h"
#include "reports/ColumnFit.h"
#include "reports/Groups.h"
#include "reports/Paragraph.h"
#include "reports/ReportRoot.h"
#include "reports/Table.h"

namespace mivo {

// The report document: the root of a report tree (its page header and
// footer, its formatter and table counter, TRptRoot), with the paper it
// is printed on and its pages in the print preview.
class TReport : public TRptRoot {
public:
    TReport() = default;
    const char* ClassName() const override { return "TReport"; }

    // Paper orientation: 0 portrait, 1 landscape.
    std::uint8_t PageOrientation = 0;
    // The report's page range in the print preview.
    std::int32_t FirstPage = 0;
    std::int32_t LastPage = 0;
};

}  // namespace mivo
