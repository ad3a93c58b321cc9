#include "reports/Formatter.h"

#include <algorithm>

#include "model/RunTime.h"
#include "reports/Bands.h"
#include "reports/Elements.h"
#include "reports/Groups.h"
#include "reports/LayoutChecks.h"
#include "reports/ReportRoot.h"

namespace mivo {

namespace {

// The formatter whose run is under way on this thread. Boxes ask for their
// element's formatter millions of times in a long report; during a run every
// element laid out belongs to the run's report, so the answer is known
// without walking up to the report each time.
thread_local TFormatter* runningFormatter = nullptr;

struct TRunningFormatterScope {
    explicit TRunningFormatterScope(TFormatter& formatter) : previous(runningFormatter) {
        runningFormatter = &formatter;
    }
    ~TRunningFormatterScope() { runningFormatter = previous; }
    TRunningFormatterScope(const TRunningFormatterScope&) = delete;
    TRunningFormatterScope& operator=(const TRunningFormatterScope&) = delete;
    TFormatter* previous;
};

}  // namespace

TFormatter& FormatterOf(const TRpt& element) {
    TFormatter* formatter = runningFormatter;
    if (!formatter || LayoutChecks) {
        TFormatter* own = element.GetFormatter();
        MIVO_ASSERT(!formatter || formatter == own, "An element of another report laid out during a run");
        formatter = own;
    }
    MIVO_ASSERT(formatter, "Report is not being formatted");
    return *formatter;
}

TFormatter::TFormatter(TRptRoot& report, TPoint origin, TPoint size)
    : report_(report),
      origin_(origin),
      size_(size),
      startTime_(Now()),
      pageBox_(std::make_unique<TPageBox>(&report)),
      dateFormats_(LocaleDateFormats()) {}

TFormatter::~TFormatter() {
    if (!reportGone_ && report_.GetFormatter() == this) report_.SetFormatter(nullptr);
}

void TFormatter::SetClock(TClock clock) {
    clock_ = std::move(clock);
    startTime_ = clock_ ? clock_() : Now();
}

void TFormatter::SetRandomSource(TRandomSource source) { random_ = std::move(source); }

std::unique_ptr<TBox> TFormatter::Rehearse(const std::function<std::unique_ptr<TBox>()>& build) {
    const std::minstd_rand generator = generator_;
    const std::uint64_t draws = randomDraws_;
    std::unique_ptr<TBox> box = BuildAside(build);
    generator_ = generator;
    randomDraws_ = draws;
    return box;
}

int TFormatter::RandomIndex(int n) {
    if (n <= 1) return 0;
    ++randomDraws_;
    int index = random_ ? random_(n) : std::uniform_int_distribution<int>(0, n - 1)(generator_);
    // A faulty source must not pick a child that does not exist.
    return std::clamp(index, 0, n - 1);
}

// --- fonts, pens, line height ---------------------------------------------------------

void TFormatter::MeasureLineHeight() { lineHeight_ = TextHeight("Wg"); }

void TFormatter::EnsureFontApplied() {
    if (fontApplied_) return;
    ApplyFont(CurrentReport()->GetEffectiveFont());
    fontApplied_ = true;
}

void TFormatter::EnsurePenApplied() {
    if (penApplied_) return;
    ApplyPen(CurrentReport()->GetEffectivePen());
    penApplied_ = true;
}

void TFormatter::EnsureLineHeight() {
    if (lineHeight_ < 0) MeasureLineHeight();
}

void TFormatter::BeginLineHeight(TRpt* line) {
    const std::int32_t outer = lineHeight_;
    PushReport(line);
    MeasureLineHeight();
    PopReport();
    outerLineHeights_.push_back(outer);
}

void TFormatter::EndLineHeight() {
    const std::int32_t outer = outerLineHeights_.empty() ? -1 : outerLineHeights_.back();
    if (!outerLineHeights_.empty()) outerLineHeights_.pop_back();
    if (outer < 0) ResetLineHeight();
    else lineHeight_ = outer;
}

// --- report stack ---------------------------------------------------------------------------

void TFormatter::PushReport(TRpt* element) {
    TRpt* previous = stack_.empty() ? nullptr : stack_.back();
    stack_.push_back(element);
    if (element == previous) return;  // the context is the same
    if (element->GetOwnFont()) fontApplied_ = false;
    if (element->GetOwnPen()) penApplied_ = false;
    if (formatting_ && AffectsContext(element)) UpdateContext();
}

void TFormatter::PopReport() {
    MIVO_ASSERT(!stack_.empty(), "Formatter: Report stack underflow");
    TRpt* popped = stack_.back();
    stack_.pop_back();
    if (stack_.empty()) {
        fontApplied_ = false;
        penApplied_ = false;
    } else if (popped != stack_.back()) {
        if (popped->GetOwnFont()) fontApplied_ = false;
        if (popped->GetOwnPen()) penApplied_ = false;
    } else {
        return;  // the same element is still on top: the context is the same
    }
    if (formatting_ && AffectsContext(popped)) UpdateContext();
}

bool TFormatter::AffectsContext(const TRpt* element) const {
    return element->PageContext() != TPageContext::None || IsPageFurniture(element);
}

void TFormatter::UpdateContext() {
    headerGroup_ = footerGroup_ = headingGroup_ = nullptr;
    currentSection_ = nullptr;
    currentTable_ = nullptr;
    for (TRpt* element : stack_) {
        if (IsPageFurniture(element)) {
            // The page's header, heading and footer were measured with the
            // section and table of their page's start; they are drawn with
            // them too, wherever the flow is when the page ends.
            currentSection_ = pageSection_;
            currentTable_ = pageTable_;
        } else {
            switch (element->PageContext()) {
                case TPageContext::Report:
                    headerGroup_ = element->PageHeader();
                    footerGroup_ = element->PageFooter();
                    break;
                case TPageContext::Table:
                    currentTable_ = element->AsGroup();
                    headingGroup_ = element->PageHeading();
                    break;
                case TPageContext::Section:
                    currentSection_ = element->AsGroup();
                    headingGroup_ = element->PageHeading();
                    break;
                case TPageContext::None: break;
            }
        }
    }
}

TRpt* TFormatter::CurrentReport() const {
    MIVO_ASSERT(!stack_.empty(), "Formatter: Undefined current report");
    return stack_.back();
}

// --- pagination -------------------------------------------------------------------------------

std::unique_ptr<TBox> TFormatter::MakeBox(TRpt* element) {
    return size_.X > 0 ? element->CreateBoxForWidth(size_.X) : element->CreateNaturalBox();
}

std::unique_ptr<TBox> TFormatter::BuildReportBox() {
    report_.SetFormatter(this);
    const TWidthCache::TScope remembering(widths_);
    auto box = MakeBox(&report_);
    totalLines_ = box->LineCount();
    return box;
}

std::unique_ptr<TBox> TFormatter::BuildAside(const std::function<std::unique_ptr<TBox>()>& build) {
    struct RestoreOnExit {
        bool& flag;
        bool value;
        ~RestoreOnExit() { flag = value; }
    } restore{formatting_, formatting_};
    formatting_ = false;
    return build();
}

void TFormatter::BuildProgress(int done, int total) {
    if (OnProgress) OnProgress(*this, 0, 0, done, total);
}

void TFormatter::BeginFormatting() {
    pageNumber_ = 0;
    startTime_ = clock_ ? clock_() : Now();
    headerGroup_ = report_.PageHeader();
    footerGroup_ = report_.PageFooter();
    currentSection_ = nullptr;
    currentTable_ = nullptr;
    headingGroup_ = nullptr;
    fontApplied_ = false;
    penApplied_ = false;
    ResetLineHeight();
    linesDone_ = 0;
    formatting_ = true;
}

bool TFormatter::PageWanted() const {
    return pageNumber_ >= firstWantedPage_ && (lastWantedPage_ < 1 || lastWantedPage_ >= pageNumber_);
}

void TFormatter::NewPage() {
    pageNumber_ = CheckedAdd(pageNumber_, std::int32_t{1});
    pageBox_->SetPage(origin_, size_);
    remainingHeight_ = size_.Y;
    linesOnPage_ = 0;
    headerBox_.reset();
    footerBox_.reset();
    headingBox_.reset();
    // Building a box moves through the report stack, which recomputes the
    // context; the groups of this page are the ones current now.
    TRptGroup* header = headerGroup_;
    TRptGroup* heading = headingGroup_;
    TRptGroup* footer = footerGroup_;
    pageSection_ = currentSection_;
    pageTable_ = currentTable_;
    pageFurniture_ = {header, heading, footer};
    if (header) {
        headerBox_ = MakeBox(header);
        pageBox_->Add(*headerBox_);
        remainingHeight_ = CheckedSub(remainingHeight_, headerBox_->Height());
    }
    if (heading) {
        headingBox_ = MakeBox(heading);
        pageBox_->Add(*headingBox_);
        remainingHeight_ = CheckedSub(remainingHeight_, headingBox_->Height());
    }
    if (footer) {
        footerBox_ = MakeBox(footer);
        remainingHeight_ = CheckedSub(remainingHeight_, footerBox_->Height());
    }
    PlaceRepeatedHeadings();
    headerGroup_ = header;
    headingGroup_ = heading;
    footerGroup_ = footer;
    pageRoom_ = remainingHeight_;
    if (OnNewPage) OnNewPage(*this, pageNumber_, linesOnPage_, linesDone_, totalLines_);
}

void TFormatter::EndPage() {
    if (PageWanted()) {
        if (footerBox_) pageBox_->Add(*footerBox_);
        DrawPage();
    }
    // The page box must not keep pointers to the boxes freed here.
    pageBox_->SetPage(origin_, size_);
    headerBox_.reset();
    footerBox_.reset();
    headingBox_.reset();
    // What lay on this page only is done with.
    bands_.clear();
    flowed_.clear();
}

void TFormatter::DrawPage() {
    // The page is drawn from the report down, above the elements the flow
    // is in: a box drawn there may belong to the element on top of the
    // flow (a row cut into bands), and pushed right on it, it would take
    // the font of whatever was drawn before it for its own.
    PushReport(&report_);
    fontApplied_ = penApplied_ = false;
    struct PopOnExit {
        TFormatter& formatter;
        ~PopOnExit() {
            formatter.PopReport();
            formatter.fontApplied_ = formatter.penApplied_ = false;
        }
    } pop{*this};
    pageBox_->FinishPage();
}

bool TFormatter::IsPageFurniture(const TRpt* element) const {
    return element && std::find(pageFurniture_.begin(), pageFurniture_.end(), element) != pageFurniture_.end();
}

void TFormatter::PageBreak() {
    if (linesOnPage_ > 0) {
        EndPage();
        NewPage();
    }
}

bool TFormatter::Fits(std::int32_t height) const { return size_.Y <= 0 || remainingHeight_ >= height; }

bool TFormatter::IsGroupBox(const TBox& box) const {
    const TBoxGroup* group = box.AsGroup();
    return group && group->MainAxis() == VertAxis;
}

bool TFormatter::CheckPageBreak(TBox& box) {
    std::int32_t height = box.Height();
    std::int32_t mode = box.PageBreakMode;
    // A report that stretches vertically is always split into its children.
    if (box.Element() == &report_ && report_.VertPlacement == plStretch) return false;
    if (mode == pbNewPage) {
        PageBreak();
    } else if (mode >= 0 && IsGroupBox(box)) {
        if (mode > 0) {
            const TBoxGroup& group = *box.AsGroup();
            std::int32_t first = 0;
            for (int i = 0; i < std::min(mode, group.Count()); ++i)
                if (TBox* child = group.GetItem(i)) first = CheckedAdd(first, child->Height());
            if (!Fits(first)) PageBreak();
        }
    } else if (!Fits(height)) {
        PageBreak();
    }
    return Fits(height);
}

bool TFormatter::HasForcedBreakInside(const TBox& box) const {
    if (auto* deferred = box.AsDeferred()) return deferred->HasForcedBreak();
    if (!IsGroupBox(box)) return false;
    const TBoxGroup& group = *box.AsGroup();
    for (int i = 0; i < group.Count(); ++i) {
        const TBox* child = group.GetItem(i);
        if (child && (child->PageBreakMode == pbNewPage || HasForcedBreakInside(*child))) return true;
    }
    return false;
}

bool TFormatter::IsBlankSpace(const TBox& box) { return box.Element()->IsBlankLine(); }

void TFormatter::FlowBox(TBox& box) {
    if (aborted_) return;
    if (TDeferredBox* deferred = box.AsDeferred()) {
        std::unique_ptr<TBox> built = deferred->Build();
        FlowBox(*built);
        flowed_.push_back(std::move(built));
        return;
    }
    // (Whether the box is blank is asked last: it takes the longest.)
    if (size_.Y > 0 && (!Fits(box.Height()) || (linesOnPage_ == 0 && pageNumber_ > 1)) && IsBlankSpace(box)) {
        linesDone_ = CheckedAdd(linesDone_, box.LineCount());
        if (OnProgress) OnProgress(*this, pageNumber_, linesOnPage_, linesDone_, totalLines_);
        return;
    }
    PushReport(box.Element());
    // A row that is cut into bands wherever it starts begins where the
    // room is, not on a page of its own.
    const bool banded = IsTallerThanAPage(box) && box.PageBreakMode != pbNewPage;
    const bool fits = !banded && CheckPageBreak(box);
    // A group that fits is placed whole, unless a box inside must start a
    // new page: then it is split so that the break can happen.
    if (banded) {
        FlowInBands(box);
    } else if ((fits && !HasForcedBreakInside(box)) || !IsGroupBox(box)) {
        pageBox_->Add(box);
        // Counted through the whole box: once.
        const int lines = box.LineCount();
        linesOnPage_ = CheckedAdd(linesOnPage_, lines);
        linesDone_ = CheckedAdd(linesDone_, lines);
        remainingHeight_ = CheckedSub(remainingHeight_, box.Height());
    } else {
        TBoxGroup& group = *box.AsGroup();
        // A section's heading does not stand alone at the foot of a page.
        if (size_.Y > 0 && linesOnPage_ > 0) {
            const std::int32_t lead = HeadingLead(group);
            if (lead > 0 && !Fits(lead) && lead <= pageRoom_) PageBreak();
        }
        FlowChildren(group);
        linesOnPage_ = CheckedAdd(linesOnPage_, 1);
        linesDone_ = CheckedAdd(linesDone_, 1);
    }
    if (OnProgress) OnProgress(*this, pageNumber_, linesOnPage_, linesDone_, totalLines_);
    PopReport();
}

void TFormatter::FlowChildren(TBoxGroup& group) {
    const int heading = size_.Y > 0 ? std::min(group.Element()->RepeatedHeadingCount(), group.Count()) : 0;
    if (heading <= 0) {
        for (int i = 0; i < group.Count(); ++i)
            if (TBox* child = group.GetItem(i)) FlowBox(*child);
        return;
    }
    // The heading does not stand alone at the foot of a page.
    if (linesOnPage_ > 0) {
        const std::int32_t lead = TableHeadingLead(group, heading);
        if (lead > 0 && !Fits(lead) && lead <= pageRoom_) PageBreak();
    }
    // Recorded before the page that shows them first is drawn, which makes
    // their positions absolute.
    TRepeatedHeading repeated;
    for (int i = 0; i < heading; ++i) {
        if (TBox* child = group.GetItem(i)) {
            repeated.Rows.emplace_back(child, std::make_shared<const std::vector<TPoint>>(RecordPositions(*child)));
            repeated.Height = CheckedAdd(repeated.Height, child->Height());
        }
    }
    repeatedHeadings_.push_back(std::move(repeated));
    const std::size_t level = repeatedHeadings_.size() - 1;
    struct PopOnExit {
        std::vector<TRepeatedHeading>& headings;
        ~PopOnExit() { headings.pop_back(); }
    } pop{repeatedHeadings_};
    for (int i = 0; i < group.Count(); ++i) {
        if (TBox* child = group.GetItem(i)) FlowBox(*child);
        if (i + 1 == heading) repeatedHeadings_[level].Passed = true;
    }
}

void TFormatter::PlaceRepeatedHeadings() {
    for (const TRepeatedHeading& heading : repeatedHeadings_) {
        if (!heading.Passed || heading.Rows.empty() || heading.Height > remainingHeight_ / 2) continue;
        for (const auto& [row, positions] : heading.Rows) {
            bands_.push_back(std::make_unique<TBandBox>(*row, 0, row->Height(), positions));
            pageBox_->Add(*bands_.back());
            remainingHeight_ = CheckedSub(remainingHeight_, row->Height());
        }
    }
}

std::int32_t TFormatter::TableHeadingLead(const TBoxGroup& group, int count) const {
    const TBox* first = nullptr;
    for (int i = 0; i < count && !first; ++i) first = group.GetItem(i);
    for (int i = count; first && i < group.Count(); ++i) {
        const TBox* child = group.GetItem(i);
        if (!child || IsBlankSpace(*child)) continue;
        if (child->AsDeferred()) return 0;
        return CheckedSub(CheckedAdd(child->Top(), FirstLineHeight(*child)), first->Top());
    }
    return 0;
}

bool TFormatter::IsTallerThanAPage(const TBox& box) const {
    const TBoxGroup* group = box.AsGroup();
    return size_.Y > 0 && group && group->MainAxis() == HorzAxis && box.Height() > pageRoom_;
}

std::int32_t TFormatter::FirstLineHeight(const TBox& box) const {
    const TBoxGroup* group = box.AsGroup();
    if (!group || box.AsDeferred()) return box.Height();
    if (group->MainAxis() == VertAxis) {
        for (int i = 0; i < group->Count(); ++i)
            if (const TBox* child = group->GetItem(i)) return CheckedAdd(child->Top(), FirstLineHeight(*child));
        return box.Height();
    }
    // A row: the first place below its top where it can be cut between
    // lines.
    const auto rows = UncutRows(box);
    std::vector<std::int32_t> cuts;
    for (const auto& [top, bottom] : rows) cuts.push_back(CheckedAdd(bottom, std::int32_t{1}));
    std::sort(cuts.begin(), cuts.end());
    for (std::int32_t cut : cuts)
        if (cut > 0 && cut < box.Height() && BandCut(rows, 0, cut) == cut) return cut;
    return box.Height();
}

namespace {

// The child after `i` that is not blank space; -1 for none.
int NextContent(const TBoxGroup& group, int i) {
    for (++i; i < group.Count(); ++i)
        if (const TBox* child = group.GetItem(i); child && !TFormatter::IsBlankSpace(*child)) return i;
    return -1;
}

}  // namespace

std::int32_t TFormatter::HeadingLead(const TBoxGroup& group) const {
    const int kept = group.Element()->LeadingChildrenKeptWithNext();
    if (kept <= 0 || group.MainAxis() != VertAxis || group.Count() <= kept) return 0;
    // The kept children (a heading: a line, or a paragraph that wraps) are
    // plain groups of content.
    for (int i = 0; i < kept; ++i) {
        const TBox* child = group.GetItem(i);
        if (!child || !child->AsGroup() || child->AsDeferred() || IsBlankSpace(*child)) return 0;
    }
    const int next = NextContent(group, kept - 1);
    if (next < 0) return 0;
    const TBox& content = *group.GetItem(next);
    if (content.AsDeferred()) return 0;
    std::int32_t lead = CheckedAdd(content.Top(), FirstLineHeight(content));
    const int firstLine = content.Element()->LeadingChildrenOfFirstLine();
    if (const TBoxGroup* inner = content.AsGroup(); inner && firstLine > 0) {
        // Its leading children (a table's heading rows, where it has them,
        // else its first row) and the first line of the child below them.
        const int heading = std::min(content.Element()->RepeatedHeadingCount(), inner->Count());
        int at = heading > 0 ? heading - 1 : NextContent(*inner, -1);
        for (int i = 0; i < firstLine && at >= 0; ++i) at = NextContent(*inner, at);
        if (at >= 0) {
            const TBox& below = *inner->GetItem(at);
            lead = CheckedAdd(content.Top(), CheckedAdd(below.Top(), FirstLineHeight(below)));
        }
    }
    return lead;
}

void TFormatter::FlowInBands(TBox& box) {
    const auto positions = std::make_shared<const std::vector<TPoint>>(RecordPositions(box));
    const auto rows = UncutRows(box);
    for (std::int32_t from = 0; from < box.Height();) {
        const std::int32_t limit = CheckedAdd(from, std::max<std::int32_t>(remainingHeight_, 0));
        std::int32_t cut = limit >= box.Height() ? box.Height() : BandCut(rows, from, limit);
        if (cut <= from) {
            // Not even the next line fits the rest of this page: on to the
            // next; a line taller than a whole page is cut where the page
            // ends.
            if (linesOnPage_ > 0) {
                PageBreak();
                continue;
            }
            cut = std::max(limit, CheckedAdd(from, std::int32_t{1}));
        }
        bands_.push_back(std::make_unique<TBandBox>(box, from, CheckedSub(std::min(cut, box.Height()), from), positions));
        pageBox_->Add(*bands_.back());
        linesOnPage_ = CheckedAdd(linesOnPage_, 1);
        remainingHeight_ = CheckedSub(remainingHeight_, bands_.back()->Height());
        from = cut;
        if (from < box.Height()) PageBreak();
    }
    linesDone_ = CheckedAdd(linesDone_, box.LineCount());
}

void TFormatter::ResetRunState() {
    pageBox_->SetPage(origin_, size_);
    headerBox_.reset();
    footerBox_.reset();
    headingBox_.reset();
    bands_.clear();
    flowed_.clear();
    repeatedHeadings_.clear();
    headerGroup_ = footerGroup_ = headingGroup_ = nullptr;
    currentSection_ = nullptr;
    currentTable_ = nullptr;
    stack_.clear();
    pageSection_ = nullptr;
    pageTable_ = nullptr;
    pageFurniture_ = {};
    fontApplied_ = false;
    penApplied_ = false;
    lineHeight_ = -1;
    outerLineHeights_.clear();
    formatting_ = false;
    if (report_.GetFormatter() == this) report_.SetFormatter(nullptr);
}

void TFormatter::Run() {
    // The run's boxes take their memory from its pool, which goes with the
    // run (declared first, so that it outlives every box of the run).
    TBoxPool boxMemory;
    {
        const TBoxPool::TScope boxMemoryScope(boxMemory);
        RunInBoxMemory();
    }
    // A box still alive would point into the run's memory: the pool keeps
    // it for good, and the report fails instead of the program.
    MIVO_ASSERT(boxMemory.BlocksInUse() == 0,
                "Layout boxes outlived the formatting of the report: " + std::to_string(boxMemory.BlocksInUse()));
}

void TFormatter::RunInBoxMemory() {
    aborted_ = false;
    struct ResetOnExit {
        TFormatter& formatter;
        ~ResetOnExit() { formatter.ResetRunState(); }
    } reset{*this};
    const TRunningFormatterScope running(*this);
    // Cells are measured once for the whole run: the deferred boxes are
    // built again during the flow.
    const TWidthCache::TScope remembering(widths_);
    // Declared after the guard so that the box tree goes first, while the
    // report still knows its formatter.
    std::unique_ptr<TBox> box = BuildReportBox();
    if (aborted_) return;
    BeginFormatting();
    NewPage();
    FlowBox(*box);
    EndPage();
    EndFormatting();
}

}  // namespace mivo
