// The model report, its sections and the rules report of one decision
// table.
#include "reports/MivoRpt.h"

#include <algorithm>
#include <array>

#include "model/CompactRules.h"
#include "model/MivoFunction.h"
#include "model/MivoModel.h"
#include "model/MivoScale.h"
#include "model/RunTime.h"
#include "model/TextLines.h"
#include "reports/LineBreaks.h"
#include "reports/MivoRptBuilder.h"
#include "reports/Utf8Text.h"

namespace mivo {

// --- tree prefix ------------------------------------------------------------------------

namespace {

bool IsLastInput(const TMivoAttribute& attribute, const TMivoAttribute& parent) {
    const int count = parent.InpCount();
    // A parent without inputs has no last input.
    return count > 0 && parent.Inputs(count - 1) == &attribute;
}

}  // namespace

std::string AttributeTreePrefix(const TMivoAttribute& attribute) {
    const TMivoAttribute* parent = attribute.Parent();
    if (parent == nullptr) return {};
    // Keys from the top level down; the key of the top level is dropped, so
    // the top attributes (the inputs of the invisible root) get none.
    std::vector<char32_t> keys{IsLastInput(attribute, *parent) ? TreeKeyCorner : TreeKeyTee};
    // Each ancestor below the root adds a blank key when it was the last input of its parent,
    // since no sibling follows it, and a vertical key otherwise. The root itself adds nothing.
    for (const TMivoAttribute* a = parent; a->Parent() != nullptr; a = a->Parent()) {
        keys.push_back(IsLastInput(*a, *a->Parent()) ? TreeKeyBlank : TreeKeyVertical);
    }
    std::string prefix;
    // rbegin() + 1 skips the key of the topmost ancestor. For root R, then A, then B, then X, the
    // keys are X's, B's and A's; the prefix is B's key followed by X's key. keys always holds X's
    // own key, so the skip is in range.
    for (auto key = keys.rbegin() + 1; key != keys.rend(); ++key) prefix += EncodeCodePoint(*key);
    return prefix;
}

// --- sections of the model report -----------------------------------------------------

namespace {

using TColumnHeadings = std::vector<std::string>;

void AddModelDescription(TReportContext& ctx) {
    const TMivoModel& model = ctx.Model();
    const std::string name = model.GetName();
    const std::string description = model.GetDescription();
    // Without a name or a description the whole section is left out.
    if (name.empty() && description.empty()) return;
    TRptSection* section =
        ctx.OpenSection(ctx.Report(), "Model description", "Model description", ctx.PageBreakMode());
    if (!name.empty()) {
        section->NewParagraph()->AddText(name);
        section->NewBlankLine();
    }
    if (!description.empty()) {
        for (const std::string& line : SplitLines(description, TEmptyLines::Keep)) {
            // An empty line becomes " ", so that it still takes one line's height.
            section->NewParagraph()->AddText(line.empty() ? std::string(" ") : line);
        }
        section->NewBlankLine();
    }
}

// A section with one table of attribute rows, `fill` adding the cells after
// the name cell.
template <class Fill>
void AddAttributeTable(TReportContext& ctx, const std::string& title, const TColumnHeadings& headings, Fill fill) {
    TRptSection* section = ctx.OpenSection(ctx.Report(), title, title, ctx.PageBreakMode());
    TRptTable* table = ctx.OpenTable(*section, title, static_cast<int>(headings.size()));
    ctx.AddHeadingRow(*table, headings);
    for (TMivoAttribute* attribute : ctx.Model().Attributes()) {
        TRptRow* row = table->NewRow();
        ctx.AddAttributeNameCell(*row, *attribute);
        fill(*row, *attribute);
        // One meter step per attribute row, matching the count in ModelReportSteps.
        ctx.Meter().Step();
    }
    section->NewBlankLine();
}

void AddAttributeTree(TReportContext& ctx) {
    AddAttributeTable(ctx, "Attribute tree", {"Attribute", "Description"},
                      [](TRptRow& row, const TMivoAttribute& attribute) {
                          row.NewCell()->NewParagraph()->AddText(attribute.GetDescription());
                      });
}

void AddScaleLine(const TReportContext& ctx, TRptGroup& cell, const TMivoScale* scale) {
    TRptParagraph* line = cell.NewParagraph();
    if (scale == nullptr) {
        line->AddText("<undefined>");
        return;
    }
    for (int v = 0; v < scale->Count(); ++v) {
        // Values are separated by "; ".
        if (v > 0) line->AddText("; ");
        ctx.AddScaleValue(*line, scale, v);
    }
}

void AddScales(TReportContext& ctx) {
    AddAttributeTable(ctx, "Scales", {"Attribute", "Scale"}, [&ctx](TRptRow& row, const TMivoAttribute& attribute) {
        AddScaleLine(ctx, *row.NewCell(), attribute.Scale());
    });
}

void AddScaleDescriptions(TReportContext& ctx) {
    bool first = true;
    for (TMivoAttribute* attribute : ctx.Model().Attributes()) {
        const std::string name = attribute->GetName();
        TRptSection* section = ctx.Report().NewSection(name);
        // Only the first scale section takes the context's page-break mode; the others are kept
        // together.
        section->PageBreakMode = first ? ctx.PageBreakMode() : pbKeepTogether;
        first = false;
        // A paragraph, so that a name wider than the page wraps (a name
        // without blanks, as in CJK, breaks between its characters).
        TRptText* heading = section->NewParagraph()->AddText(name);
        heading->SetBold(true);
        heading->SetFontSize(fcAdd, 1);
        section->VerticalSpace(0.3f);
        const std::string description = attribute->GetDescription();
        if (!description.empty()) {
            section->NewParagraph()->AddText(description);
            section->VerticalSpace(0.3f);
        }
        // Value descriptions come only from discrete scales; for any other scale the third cell
        // stays empty, so every row keeps its three cells.
        const auto* scale = dynamic_cast<const TMivoDiscreteScale*>(attribute->Scale());
        if (attribute->Scale() == nullptr) {
            section->NewLine()->AddText("<undefined>");
        } else {
            TRptTable* table = ctx.OpenTable(*section, name, 3);
            for (int v = 0; v < attribute->Scale()->Count(); ++v) {
                TRptRow* row = table->NewRow();
                TRptCell* number = row->NewCell();
                number->SetHorzAlign(alEnd);
                // Values are numbered from 1 and right-aligned.
                number->AddText(std::to_string(v + 1) + ".");
                ctx.AddScaleValue(*row->NewCell()->NewParagraph(), attribute->Scale(), v);
                row->NewCell()->NewParagraph()->AddText(scale ? scale->ValueDescription(v) : std::string());
            }
        }
        ctx.Report().NewBlankLine();
        ctx.Meter().Step();
    }
}

// A right-aligned line holding one text in a new cell.
void AddRightAlignedCell(TRptRow& row, const std::string& text) {
    TRptLine* line = row.NewCell()->NewLine();
    line->SetHorzAlign(alEnd);
    line->AddText(text);
}

void AddFunctionSummary(TReportContext& ctx) {
    AddAttributeTable(ctx, "Functions", {"Attribute", "Rules", "Defined", "Determined", "Values"},
                      [](TRptRow& row, const TMivoAttribute& attribute) {
                          TRptCell* rules = row.NewCell();
                          // A basic attribute gets just one empty cell after its name.
                          if (attribute.IsBasic()) return;
                          const TMivoFunction* funct = attribute.Funct();
                          if (funct == nullptr) {
                              rules->NewLine()->AddText("<undefined>");
                              return;
                          }
                          const int entered = funct->EnteredCount();
                          const int count = funct->RuleCount();
                          TRptLine* line = rules->NewLine();
                          line->SetHorzAlign(alEnd);
                          // Shown as entered/total, for example "12/48".
                          line->AddText(Format("%d/%d", entered, count));
                          // The zero guard covers a function without rules; 12 of 48 gives 25.00%.
                          const double defined = count > 0 ? entered * 100.0 / count : 0.0;
                          AddRightAlignedCell(row, FloatToStrFixed(defined, 2) + "%");
                          AddRightAlignedCell(row, FloatToStrFixed(funct->Determinedness() * 100.0, 2) + "%");
                          row.NewCell()->NewParagraph()->AddText(funct->DistributionText());
                      });
}

// --- rule tables ---------------------------------------------------------------------------

const TMivoScale* InputScale(const TMivoAttribute& attribute, int input) {
    return attribute.Inputs(input)->Scale();
}

double WeightOf(const TFloatList& weights, int input) {
    // An input past the end of the weight list shows weight 0.
    return input < static_cast<int>(weights.size()) ? weights[static_cast<std::size_t>(input)] : 0.0;
}

// A right-aligned rule number cell.
TRptText* AddNumberCell(TRptRow& row, int number) {
    TRptCell* cell = row.NewCell();
    cell->SetHorzAlign(alEnd);
    return cell->AddText(std::to_string(number));
}

// The steps of a rule table: one a rule.
std::int64_t RuleTableSteps(const TMivoFunction* funct) { return funct != nullptr ? funct->RuleCount() : 0; }

void AddElementaryRows(TReportContext& ctx, TRptTable& table, const TMivoAttribute& attribute,
                       const TMivoFunction& funct) {
    const TMivoSettings& settings = ctx.Settings();
    // Only the inputs that both the attribute and the function have are read.
    const int inputs = std::min(attribute.InpCount(), funct.ArgCount());
    for (int i = 0; i < funct.RuleCount(); ++i) {
        // The step is counted before skipped rules are dropped, so the meter still advances by the
        // rule count in RuleTableSteps.
        ctx.Meter().Step();
        const bool entered = funct.RuleEntered(i);
        if (settings.EnteredOnly && !entered) continue;
        TRptRow* row = table.NewRow();
        if (settings.ShowNum) {
            // The number is the rule's own index + 1 even when non-entered rules are hidden; bold
            // marks the entered rules.
            TRptText* number = AddNumberCell(*row, i + 1);
            if (entered) number->SetBold(true);
        }
        for (int j = 0; j < inputs; ++j) {
            const int value = funct.ArgValue(j, i);
            ctx.FormatValueRange(*row->NewCell(), InputScale(attribute, j), value, value);
        }
        ctx.FormatValueRange(*row->NewCell(), attribute.Scale(), funct.RuleLow(i), funct.RuleHigh(i));
    }
}

void AddCompactRows(TReportContext& ctx, TRptTable& table, const TMivoAttribute& attribute,
                    const TMivoFunction& funct) {
    const TMivoSettings& settings = ctx.Settings();
    const int inputs = attribute.InpCount();
    const int values = attribute.ScaleSize();
    int number = 0;
    // The rules' steps are shared out over the values.
    const std::int64_t steps = RuleTableSteps(&funct);
    for (int v = 0; v < values; ++v) {
        ctx.Meter().Report();
        std::vector<std::string> rules = CompactRules(funct, v, settings);
        std::sort(rules.begin(), rules.end());
        for (std::size_t r = 0; r < rules.size(); ++r) {
            const std::string& rule = rules[r];
            // A rule string holds the low value of each input followed by the high value of each
            // input, so anything shorter than 2 × inputs characters is skipped.
            if (static_cast<int>(rule.size()) < 2 * inputs) continue;
            TRptRow* row = table.NewRow();
            const bool lastOfValue = r + 1 == rules.size();
            // A rule at the bottom of the last rule of each value separates the groups of rules by
            // value.
            if (lastOfValue) row->BeginLiner(2);
            // Numbering runs on across all values.
            ++number;
            if (settings.ShowNum) AddNumberCell(*row, number);
            for (int j = 0; j < inputs; ++j) {
                const int low = CharValue(rule[static_cast<std::size_t>(j)]);
                const int high = CharValue(rule[static_cast<std::size_t>(inputs + j)]);
                ctx.FormatValueRange(*row->NewCell(), InputScale(attribute, j), low, high);
            }
            ctx.FormatValueRange(*row->NewCell(), attribute.Scale(), v, v);
            if (lastOfValue) row->EndLiner();
            ctx.Meter().Step(0);
        }
        // The differences of steps × k / values add up to exactly steps. With 10 steps and 3
        // values the parts are 3, 3 and 4. A function with 0 values never runs the loop, so there
        // is no division by zero.
        ctx.Meter().Step(steps * (v + 1) / values - steps * v / values);
    }
}

// The rule table of one attribute in the chunked section: the function's
// weights (recomputed over all rules) under the heading row, then the
// compact or elementary rules; "<undefined>" below the section without a
// function. A table too wide for the page goes on in chunks of its input
// columns, each showing the rule numbers (or, without them, the results)
// so that its rows can be matched to the rules. Also the body of the rules
// report.
void AddRuleTable(TReportContext& ctx, TRptChunkedSection& section, const std::string& title,
                  const TMivoAttribute& attribute, TMivoFunction* funct) {
    const TMivoSettings& settings = ctx.Settings();
    const int inputs = attribute.InpCount();
    // A function edited elsewhere may not yet match the attribute's inputs;
    // its weights are then left as they are.
    const bool usable = funct != nullptr && funct->ArgCount() == inputs;
    // With numbers shown and 3 inputs there are 1 + 3 + 1 = 5 columns.
    const int columns = (settings.ShowNum ? 1 : 0) + inputs + 1;
    TRptTable& table = *ctx.OpenTable(section, title, columns);
    section.ChunkedTable = &table;
    // Each chunk shows the rule numbers, or without them the results.
    section.KeyColumns = settings.ShowNum ? 1 : 0;
    section.TrailingKeyColumns = settings.ShowNum ? 0 : 1;
    // As many inputs in a chunk as the width takes; without a width (tab
    // output) the table stays whole.
    section.ChunkColumns = columns;
    // Cut into chunks only where the columns cannot stand side by side
    // with their headings wrapped at words: the input names take the
    // lines they need.
    section.HeadingLines = 0;
    // Weights are recomputed only when the function's arguments match the attribute's inputs.
    if (usable) funct->ComputeWeights(true);
    ctx.Meter().Report();

    TColumnHeadings headings;
    // A blank heading over the number column.
    if (settings.ShowNum) headings.emplace_back(" ");
    for (int j = 0; j < inputs; ++j) headings.push_back(attribute.Inputs(j)->GetName());
    headings.push_back(attribute.GetName());
    ctx.AddHeadingRow(table, headings);

    if (funct != nullptr && settings.ShowWeights) {
        TRptRow* row = table.NewRow();
        row->BeginLiner(2);
        if (settings.ShowNum) row->NewCell()->AddText(" ");
        for (int j = 0; j < inputs; ++j) {
            row->NewCell()->AddText(FloatToStrFixed(WeightOf(funct->ActualWeights, j), settings.WeightDec) + "%");
        }
        row->NewCell()->AddText(" ");
        row->EndLiner();
        table.VerticalSpace(0.1f);
        // The weights go on every page with the input names.
        table.HeadingRows = table.Count();
    }

    // Without a function the table keeps only its headings, and the marker goes to the report.
    if (funct == nullptr) {
        // Below the chunks, once.
        ctx.Report().NewLine()->AddText("<undefined>");
        ctx.Report().NewBlankLine();
        return;
    }
    if (settings.ComplexRules) {
        AddCompactRows(ctx, table, attribute, *funct);
    } else {
        AddElementaryRows(ctx, table, attribute, *funct);
    }
    // Every chunk ends with a blank line.
    section.NewBlankLine();
}

void AddRuleTables(TReportContext& ctx) {
    bool first = true;
    for (TMivoAttribute* attribute : ctx.Model().Attributes()) {
        if (attribute->IsBasic()) continue;
        // Only the first rule section gets "Tables" as its second title and the context's
        // page-break mode; later ones get an empty string and are kept together.
        TRptChunkedSection* section = ctx.OpenChunkedSection(ctx.Report(), "Tables", first ? "Tables" : "",
                                                             first ? ctx.PageBreakMode() : pbKeepTogether);
        first = false;
        AddRuleTable(ctx, *section, "Tables", *attribute, attribute->Funct());
    }
}

// --- weights -------------------------------------------------------------------------------

constexpr std::array<const char*, 4> WeightHeadings = {"Local", "Global", "Loc.norm.", "Glob.norm."};

void ComputeAllWeights(TReportContext& ctx) {
    for (TMivoAttribute* attribute : ctx.Model().Attributes()) {
        TMivoFunction* funct = attribute->Funct();
        // Only functions whose arguments match the inputs are recomputed.
        if (funct != nullptr && funct->ArgCount() == attribute->InpCount()) {
            funct->ComputeWeights(true);
            ctx.Meter().Report();
        }
    }
}

// One attribute's weight row with the products of the local weights above
// it (global) and of the normalised ones (global normalised).
struct TWeightRow {
    const TMivoAttribute* Attribute;
    // Product of the local weight fractions of the ancestors, handed down from above.
    double Global;
    // The same product, taken over the normalised weights.
    double GlobalNorm;
};

// The rows of the whole tree in pre-order. Returns the factors handed down
// to the attribute's inputs.
std::pair<double, double> AddWeightRow(const TReportContext& ctx, TRptTable& table, const TWeightRow& item) {
    const TMivoSettings& settings = ctx.Settings();
    const TMivoAttribute& attribute = *item.Attribute;
    TRptRow* row = table.NewRow();
    ctx.AddAttributeNameCell(*row, attribute);
    const TMivoAttribute* parent = attribute.Parent();
    const TMivoFunction* funct = parent ? parent->Funct() : nullptr;
    // An attribute whose parent has no function gets "?", unless the parent is the model root. Its
    // factors pass through unchanged.
    if (funct == nullptr) {
        if (parent != nullptr && parent != ctx.Model().Root()) row->NewCell()->AddText("?");
        return {item.Global, item.GlobalNorm};
    }
    const int input = parent->InputIndex(&attribute);
    // Weights are stored in percent; here they become fractions.
    const double local = WeightOf(funct->ActualWeights, input) / 100.0;
    const double localNorm = WeightOf(funct->NormWeights, input) / 100.0;
    // The global weight is the local percent times the product handed down. A local weight of 40%
    // under a factor of 0.5 shows 20.
    const std::array<double, 4> shown = {local * 100.0, local * 100.0 * item.Global, localNorm * 100.0,
                                         localNorm * 100.0 * item.GlobalNorm};
    for (std::size_t k = 0; k < shown.size(); ++k) {
        // Bit k of WeightShow selects column k, in the order of WeightHeadings.
        if (!settings.WeightShow.test(k)) continue;
        row->NewCell()->AddText(FloatToStrFixed(shown[k], settings.WeightDec));
    }
    return {item.Global * local, item.GlobalNorm * localNorm};
}

void AddWeightRows(TReportContext& ctx, TRptTable& table) {
    const TMivoAttribute* root = ctx.Model().Root();
    std::vector<TWeightRow> stack;
    // Inputs are pushed in reverse, so the first input is popped first and the rows come in
    // pre-order; top attributes start with factor 1.
    for (int i = root->InpCount() - 1; i >= 0; --i) stack.push_back({root->Inputs(i), 1.0, 1.0});
    while (!stack.empty()) {
        const TWeightRow item = stack.back();
        stack.pop_back();
        const auto [global, globalNorm] = AddWeightRow(ctx, table, item);
        ctx.Meter().Step();
        for (int i = item.Attribute->InpCount() - 1; i >= 0; --i) {
            stack.push_back({item.Attribute->Inputs(i), global, globalNorm});
        }
    }
}

void AddAverageWeights(TReportContext& ctx) {
    const TMivoSettings& settings = ctx.Settings();
    // Nothing is built when no weight column is chosen.
    if (settings.WeightShow.none()) return;
    TColumnHeadings headings{"Attribute"};
    for (std::size_t k = 0; k < WeightHeadings.size(); ++k) {
        if (settings.WeightShow.test(k)) headings.emplace_back(WeightHeadings[k]);
    }
    TRptSection* section = ctx.OpenSection(ctx.Report(), "Average weights", "Average weights", ctx.PageBreakMode());
    TRptTable* table = ctx.OpenTable(*section, "Average weights", static_cast<int>(headings.size()));
    // Column 0 holds names; the weight columns are right-aligned.
    for (int c = 1; c < table->FieldCount(); ++c) table->GetField(c)->SetHorzAlign(alEnd);
    ctx.AddHeadingRow(*table, headings);
    // Weights must be recomputed before any row reads them.
    ComputeAllWeights(ctx);
    AddWeightRows(ctx, *table);
    section->NewBlankLine();
}

// --- evaluation results and chart -----------------------------------------------------

void AddEvaluationResults(TReportContext& ctx) {
    const TMivoModel& model = ctx.Model();
    std::vector<int> options;
    for (int option = 0; option < model.OptionCount(); ++option) {
        if (model.OptionSelected(option)) options.push_back(option);
    }
    // Without a selected option there is no table at all.
    if (options.empty()) return;
    TColumnHeadings headings{"Attribute"};
    for (int option : options) headings.push_back(model.OptionName(option));
    TRptTable* table = ctx.OpenChunkedTable(ctx.Report(), "Evaluation results", headings, 1);
    for (TMivoAttribute* attribute : model.Attributes()) {
        TRptRow* row = table->NewRow();
        ctx.AddAttributeNameCell(*row, *attribute);
        for (int option : options) {
            ctx.AddEvaluationValueCell(*row->NewCell(), attribute->Scale(), attribute->GetOptValue(option));
        }
        ctx.Meter().Step();
    }
}

bool PanelVisible(const TReportHost& host, TChartId id) {
    const TChartPanel* panel = host.ChartPanel(id);
    return panel != nullptr && panel->Visible();
}

bool AnyChartVisible() {
    const TReportHost* host = GetReportHost();
    if (host == nullptr || !host->HasActiveModelWindow()) return false;
    // The same panels that DrawChart looks at.
    for (TChartId id : {TChartId::Chart1, TChartId::Chart2, TChartId::Chart3, TChartId::Chart4Panel}) {
        if (PanelVisible(*host, id)) return true;
    }
    return false;
}

void AddChart(TReportContext& ctx) {
    TReport& report = ctx.Report();
    // The report, the section and the drawing all stretch vertically, so the chart takes the free
    // height of its page.
    report.SetVertPlacement(plStretch);
    // The chart always starts a new page.
    TRptSection* section = ctx.OpenSection(report, "Chart", "Chart", pbNewPage);
    section->SetVertPlacement(plStretch);
    TRptDraw* draw = section->AddDraw([](TDrawSurface& surface, const TRect& rect, const TParam*) { DrawChart(surface, rect); },
                                      std::make_unique<TParam>(0));
    // A size of 0 device units with stretch placement makes the drawing's size come from the space
    // it is given.
    draw->SetWidthMeasure(MakeMeasure(mkDevice, 0.0f));
    draw->SetHeightMeasure(MakeMeasure(mkDevice, 0.0f));
    draw->SetHorzPlacement(plStretch);
    draw->SetVertPlacement(plStretch);
    section->NewBlankLine();
}

void DrawPanel(TChartPanel* panel, TDrawSurface& surface, const TRect& rect) {
    if (panel != nullptr) panel->Draw(surface, rect);
}

void DrawFourCharts(const TReportHost& host, TDrawSurface& surface, const TRect& rect) {
    const TChartPanel* first = host.ChartPanel(TChartId::Chart4A);
    // The four panels are fitted to the proportions of Chart4A.
    const TRect r = first ? FitChartRect(rect, first->Width(), first->Height()) : rect;
    const std::int32_t c = (r.Bottom - r.Top + 1) / 2;
    // Half of the width. With Left 0 and Right 99, f is 50: the left panels take 0..49, the right
    // ones 51..99, and column 50 lies between them. Rows are split the same way by c.
    const std::int32_t f = (r.Right - r.Left + 1) / 2;
    DrawPanel(host.ChartPanel(TChartId::Chart4A), surface, {r.Left, r.Top, r.Right - f, r.Bottom - c});
    DrawPanel(host.ChartPanel(TChartId::Chart4B), surface, {r.Left + f + 1, r.Top, r.Right, r.Bottom - c});
    DrawPanel(host.ChartPanel(TChartId::Chart4C), surface, {r.Left, r.Top + c + 1, r.Right - f, r.Bottom});
    DrawPanel(host.ChartPanel(TChartId::Chart4D), surface, {r.Left + f + 1, r.Top + c + 1, r.Right, r.Bottom});
}

}  // namespace

TRect FitChartRect(const TRect& rect, std::int32_t panelWidth, std::int32_t panelHeight) {
    // A floor of 1 keeps an empty panel size from causing a division by zero.
    const double H = std::max(panelHeight, 1);
    const double W = std::max(panelWidth, 1);
    // The rect's edges are inclusive, hence the + 1.
    const double h = static_cast<double>(rect.Bottom) - rect.Top + 1;
    const double w = static_cast<double>(rect.Right) - rect.Left + 1;
    TRect fitted = rect;
    // The aspect ratio is kept by cutting from the bottom, or from the right. For a rect 400 × 400
    // and a panel 200 wide and 100 high, the fitted height is 100 × 400 / 200 = 200, so Bottom
    // moves up by 200.
    if (h >= H * w / W) {
        fitted.Bottom = CheckedSub(rect.Bottom, CheckedCast<std::int32_t>(static_cast<std::int64_t>(h - H * w / W)));
    } else {
        fitted.Right = CheckedSub(rect.Right, CheckedCast<std::int32_t>(static_cast<std::int64_t>(w - W * h / H)));
    }
    return fitted;
}

void DrawChart(TDrawSurface& surface, const TRect& rect) {
    const TReportHost* host = GetReportHost();
    if (host == nullptr || !host->HasActiveModelWindow()) return;
    // The first visible single panel is drawn alone; only when none is visible is the four-panel
    // view tried.
    for (TChartId id : {TChartId::Chart1, TChartId::Chart2, TChartId::Chart3}) {
        TChartPanel* panel = host->ChartPanel(id);
        if (panel != nullptr && panel->Visible()) {
            panel->Draw(surface, FitChartRect(rect, panel->Width(), panel->Height()));
            return;
        }
    }
    if (PanelVisible(*host, TChartId::Chart4Panel)) DrawFourCharts(*host, surface, rect);
}

// --- entries -----------------------------------------------------------------------------

namespace {

// The steps of the model report's parts: a row an attribute in the
// attribute tables, a rule in the rule tables.
std::int64_t ModelReportSteps(const TMivoModel& model, const TValueSet& parts) {
    const auto attributes = static_cast<std::int64_t>(model.Attributes().size());
    std::int64_t steps = 0;
    // Each of these parts steps once per attribute. The description and the chart are not counted.
    for (TReportPart part : {rpAttributeTree, rpScales, rpScaleDescriptions, rpFunctionSummary, rpWeights,
                             rpEvaluationResults}) {
        if (parts.test(part)) steps += attributes;
    }
    if (parts.test(rpRuleTables)) {
        for (const TMivoAttribute* attribute : model.Attributes()) {
            if (!attribute->IsBasic()) steps += RuleTableSteps(attribute->Funct());
        }
    }
    return steps;
}

// Runs `build` (which adds the report's parts) with the steps counted to
// `progress`; the report, or null when the progress was cancelled.
template <class Build>
std::unique_ptr<TReport> BuildCounted(TReportContext& ctx, std::unique_ptr<TReport> report,
                                      TBuildProgress* progress, std::int64_t steps, Build&& build) {
    // A cancel raised while building drops the report that is partly built and returns null.
    try {
        ctx.StartMeter(progress, steps);
        build();
        ctx.Meter().Finish();
    } catch (const EBuildCancelled&) {
        return nullptr;
    }
    return report;
}

}  // namespace

std::unique_ptr<TReport> BuildModelReport(TMivoModel* model, const TValueSet& parts, const TFont& font,
                                          const TPen& pen, TBuildProgress* progress) {
    // Nothing is built without a model, without any part chosen, or without an active model
    // window.
    if (model == nullptr || parts.none() || !ModelWindowActive()) return nullptr;
    TReportContext ctx(*model);
    auto report = ctx.NewModelReport(ActiveModelFileName(), font, pen);
    using TSectionBuilder = void (*)(TReportContext&);
    // The order of this array, not the order of the bits, sets the order of the sections in the
    // report.
    const std::array<std::pair<TReportPart, TSectionBuilder>, 8> sections = {{
        {rpModelDescription, AddModelDescription},
        {rpAttributeTree, AddAttributeTree},
        {rpScales, AddScales},
        {rpScaleDescriptions, AddScaleDescriptions},
        {rpFunctionSummary, AddFunctionSummary},
        {rpRuleTables, AddRuleTables},
        {rpWeights, AddAverageWeights},
        {rpEvaluationResults, AddEvaluationResults},
    }};
    return BuildCounted(ctx, std::move(report), progress, ModelReportSteps(*model, parts), [&] {
        for (const auto& [part, build] : sections) {
            if (parts.test(part)) build(ctx);
        }
        // The chart comes last, and only when a chart panel is visible.
        if (parts.test(rpChart) && AnyChartVisible()) AddChart(ctx);
    });
}

std::unique_ptr<TReport> BuildFunctionRulesReport(TMivoModel* model, TMivoFunction* function,
                                                  TMivoAttribute* attribute, const TPen& pen, const TFont& font,
                                                  TBuildProgress* progress) {
    if (model == nullptr) return nullptr;
    TReportContext ctx(*model);
    auto report = ctx.NewModelReport("", font, pen);
    // The reference stays valid after the unique_ptr is moved into BuildCounted, because moving
    // the pointer does not move the report.
    TReport& root = *report;
    // Without an attribute the report is returned empty, with 0 steps.
    const std::int64_t steps = attribute != nullptr ? RuleTableSteps(function) : 0;
    return BuildCounted(ctx, std::move(report), progress, steps, [&] {
        if (attribute == nullptr) return;
        TRptChunkedSection* section =
            ctx.OpenChunkedSection(root, "Decision rules", "Decision rules", ctx.PageBreakMode());
        AddRuleTable(ctx, *section, "Decision rules", *attribute, function);
    });
}

}  // namespace mivo
