// The root of a report tree as the layout knows it: the page header and
// footer that every page shows, the formatter attached while a run lays
// the tree out, and the counter that numbers the tree's tables. The report
// document (Report.h) is one; the formatter formats a root and asks no
// more of it than this.
#pragma once

#include <cstdint>
#include <memory>

#include "reports/Groups.h"

namespace mivo {

class TRptRoot : public TRptVerticalGroup {
public:
    // No owner; its box flows (pbFlow): it is split across pages.
    TRptRoot();
    // A formatter still attached is told, so that it no longer reaches the
    // root when it is freed itself.
    ~TRptRoot() override;
    const char* ClassName() const override { return "TRptRoot"; }

    TRptRoot* AsRoot() override { return this; }
    // The formatter formatting the root now; null between runs.
    TFormatter* GetFormatter() const override { return formatter_; }
    void SetFormatter(TFormatter* formatter) { formatter_ = formatter; }

    // Owned, not among the children.
    TRptHVGroup& Header() { return *header_; }
    TRptHVGroup& Footer() { return *footer_; }
    TPageContext PageContext() const override { return TPageContext::Report; }
    TRptGroup* PageHeader() override { return header_.get(); }
    TRptGroup* PageFooter() override { return footer_.get(); }

    // The table counter, then incremented (the first table is number 1).
    std::int32_t NextTableNumber();

private:
    TFormatter* formatter_ = nullptr;
    std::unique_ptr<TRptHVGroup> header_;
    std::unique_ptr<TRptHVGroup> footer_;
    std::int32_t tableCounter_ = 1;
};

}  // namespace mivo
