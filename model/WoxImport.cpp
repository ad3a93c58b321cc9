/*
 * Reads and writes a model as WOX records, keeping one section order both ways: the header,
 * attributes with their scales, function tables, then options with their values. TWoxImport walks
 * the records once through TWoxParser, builds the attribute tree under the model root and a map
 * from the file's attribute numbers to attributes, and relinks the model at the end. Content it
 * can skip becomes warning text that is returned. Errors name the record's line. The writers fill
 * a line list in the same order, numbering attributes by their position from 1, and ExportWox
 * saves it with CR LF endings.
 */
#include "model/WoxImport.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <unordered_map>

#include "model/MivoModel.h"
#include "model/MivoStr.h"
#include "model/RunTime.h"
#include "model/SafeFile.h"
#include "model/ScaleClasses.h"
#include "model/TextLines.h"
#include "model/TreeEdit.h"
#include "model/Utils.h"
#include "model/Wox.h"

namespace mivo {

namespace {

// ---------------------------------------------------------------------------

class TWoxImport {
public:
    TWoxImport(TMivoModel& model, const std::vector<std::string>& lines, const std::string& file_name)
        : model_(model), parser_(lines), file_name_(file_name) {}

    // Reads every section in order into model_ and returns the collected warnings, empty when
    // there are none.
    std::string Run();

private:
    void ReadWoxHeader();
    void ReadWoxAttributes();
    void ReadWoxScale(TMivoAttribute& attribute);
    void ReadWoxFunctions();
    void ReadWoxFunction();
    void ReadWoxOptions();
    void ReadWoxValue(int option);
    void CheckEnd();

    // The attribute of a number from an FNC or VAL record; nullptr for a
    // number in range that no attribute took. Outside 0..largest number:
    // an error naming the line.
    TMivoAttribute* NumberedAttribute(int number) const;

    std::string Around() const { return Format(SWoxErrorAround, parser_.RecordLine()); }
    // Every error thrown while reading goes through here, so it begins with the line of the
    // current record.
    [[noreturn]] void Fail(const std::string& message) const { throw EMivoError(Around() + message); }

    TMivoModel& model_;
    TWoxParser parser_;
    std::string file_name_;

    // Attribute numbers of the file. Entry 0 always exists (the export
    // writes " VAL * G1 I0" after every option); numbers are kept sparse so
    // that a huge number costs nothing.
    std::map<int, TMivoAttribute*> numbers_;
    // The largest number any ATT record gave. NumberedAttribute rejects numbers above it, and
    // since it starts at 0, the number 0 is always in range.
    int max_number_ = 0;

    std::string warnings_;
    // Keeps the warning about dropped values to one per file, however many VAL records drop some.
    bool warned_dropped_ = false;
};

std::string TWoxImport::Run() {
    // Set before reading begins, so it stays set even when reading throws part way.
    model_.NeedsEvaluation = true;
    try {
        ReadWoxHeader();
        ReadWoxAttributes();
        ReadWoxFunctions();
        ReadWoxOptions();
        CheckEnd();
    } catch (const EConvertError& e) {
        throw EConvertError(Around() + e.Message());
    }
    // Only reached when every section was read without an error.
    model_.Relink();
    return warnings_;
}

void TWoxImport::ReadWoxHeader() {
    auto unsupported = [&] { return EMivoError(Format(MivoStr::SUnsupportedFileFormat, file_name_)); };
    // A file is taken as WOX only when its first record is Zut and its second is DKB.
    if (!parser_.NextRecord() || parser_.Section() != "Zut") throw unsupported();
    if (!parser_.NextRecord() || parser_.Section() != "DKB") throw unsupported();
    model_.SetName(parser_.ItemText(0));
    // Item 0 holds the name and a 'D' item 1 the description, as WriteWoxModel writes them.
    if (parser_.ItemCode(1) == 'D') model_.SetDescription(parser_.ItemText(1));
    parser_.NextRecord();
}

void TWoxImport::ReadWoxAttributes() {
    // The path from the root down to the previous attribute: chain[L] is
    // the attribute at level L.
    std::vector<TMivoAttribute*> chain{model_.Root()};
    while (parser_.Section() == "ATT") {
        std::string name;
        std::string description;
        // Without an L item, the level defaults to that of the previous attribute, making the new
        // attribute its sibling. Example: with the chain root, A, B, the level is 2 and the parent
        // is A.
        int level = static_cast<int>(chain.size()) - 1;
        int number = 0;
        for (int i = 0; i < parser_.ItemCount(); ++i) {
            switch (parser_.ItemCode(i)) {
                case ' ': name = parser_.ItemText(i); break;
                case 'D': description = parser_.ItemText(i); break;
                case 'I': number = parser_.ItemInt(i); break;
                case 'L': level = parser_.ItemInt(i); break;
                default: break;
            }
        }
        // Negative numbers are refused. A duplicate number is allowed, and the later attribute
        // takes it over.
        if (number < 0) Fail(Format(SWoxBadAttributeNumber, number));

        // The parent is the deepest attribute on the path whose level is
        // below the record's; the root when the level is 1 or less.
        int previous_level = static_cast<int>(chain.size()) - 1;
        // A level more than one deeper than the previous attribute still attaches just below it.
        // Example: with the chain root, A and a record L5, parent_level is clamp(4, 0, 1) = 1, so
        // the new attribute goes under A at level 2. A level of 1 or less puts it under the root.
        int parent_level = std::clamp(level - 1, 0, previous_level);
        if (parent_level + 1 > MaxAttributeLevel) Fail(Format(STreeTooDeep, parent_level + 1, MaxAttributeLevel));
        // Cuts the path back to the parent, so that the push_back below makes the new attribute
        // the end of the path.
        chain.resize(static_cast<std::size_t>(parent_level) + 1);
        TMivoAttribute* attribute = chain.back()->AddInput(std::make_unique<TMivoAttribute>(name, description));
        chain.push_back(attribute);

        numbers_[number] = attribute;
        max_number_ = std::max(max_number_, number);

        parser_.NextRecord();
        // A DOM record belongs to the ATT record directly before it.
        if (parser_.Section() == "DOM") {
            ReadWoxScale(*attribute);
            parser_.NextRecord();
        }
    }
}

void TWoxImport::ReadWoxScale(TMivoAttribute& attribute) {
    auto owned = std::make_unique<TMivoDiscreteScale>();
    TMivoDiscreteScale& scale = *owned;
    attribute.SetScale(std::move(owned));

    // Only a 'D' at item 0 sets the order. Any other text leaves the scale's default order.
    if (parser_.ItemCode(0) == 'D') {
        std::string order = parser_.ItemText(0);
        if (order == "+") scale.Order = soAscending;
        else if (order == "-") scale.Order = soDescending;
        else if (order == "~") scale.Order = soUnordered;
    }

    // Marks are collected while the values are added and applied once all the values exist.
    TClassMarks marks;
    for (int i = 0; i < parser_.ItemCount(); ++i) {
        char code = parser_.ItemCode(i);
        if (code == 'B' || code == 'G' || code == 'N') {
            // Checked before adding, so a scale ends with at most MaxScaleValues values.
            if (scale.Count() >= MaxScaleValues)
                Fail(Format(SWoxTooManyValues, attribute.GetName(), MaxScaleValues));
            scale.AddValue(parser_.ItemText(i));
            int index = scale.Count() - 1;
            if (code == 'B') marks.MarkBad(index);
            if (code == 'G') marks.MarkGood(index);
        } else if (code == 'D' && i > 0 && scale.Count() > 0) {
            scale.SetValueDescription(scale.Count() - 1, parser_.ItemText(i));
        }
    }
    marks.Apply(scale);
}

void TWoxImport::ReadWoxFunctions() {
    int groups = 0;
    while (parser_.Section() == "GRP") {
        parser_.NextRecord();
        ++groups;
        // Only the first group's FNC records are read. Those of later groups are skipped, with a
        // single warning at the second group.
        if (groups > 1) {
            if (groups == 2) warnings_ += MivoStr::SWoxManyGroups;
            while (parser_.Section() == "FNC") parser_.NextRecord();
            continue;
        }
        while (parser_.Section() == "FNC") {
            ReadWoxFunction();
            parser_.NextRecord();
        }
    }
}

void TWoxImport::ReadWoxFunction() {
    // The first 'I' item names the attribute, wherever it stands among the
    // rules; further ones are ignored.
    int named = -1;
    for (int i = 0; i < parser_.ItemCount() && named < 0; ++i)
        if (parser_.ItemCode(i) == 'I') named = i;
    TMivoAttribute* attribute = named >= 0 ? NumberedAttribute(parser_.ItemInt(named)) : nullptr;
    if (!attribute) {
        warnings_ += Format(SWoxFunctionWithoutAttribute, parser_.RecordLine());
        return;
    }
    if (!attribute->CanHaveFunction()) {
        warnings_ += Format(SWoxFunctionNotPossible, parser_.RecordLine(), attribute->GetName());
        return;
    }

    auto function = std::make_unique<TMivoFunction>();
    try {
        // An attribute that cannot be given a table stops the import, with the record's line in
        // the message.
        function->Init(attribute);
    } catch (const EMivoError& e) {
        Fail(e.Message());
    }

    // The file lists the rules with the first input varying fastest.
    const std::vector<int> order = function->WoxRuleOrder();
    int size = attribute->ScaleSize();

    int rule = 0;
    for (int i = 0; i < parser_.ItemCount(); ++i) {
        char code = parser_.ItemCode(i);
        if (code != 'R' && code != 'r') continue;
        // Extra rules are an error. Too few leaves the remaining rules as Init set them.
        if (rule >= function->RuleCount())
            Fail(Format(SWoxTooManyRules, attribute->GetName(), function->RuleCount()));
        std::string text = parser_.ItemText(i);
        std::size_t colon = text.find(':');
        // "3" gives low = high = 3, and "2:4" gives low 2 and high 4. Both must lie within 1..size
        // with low ≤ high, and are stored 0-based as 1 and 3. 'R' marks an entered rule, 'r' one
        // that was not.
        int low = StrToInt(colon == std::string::npos ? text : text.substr(0, colon));
        int high = colon == std::string::npos ? low : StrToInt(text.substr(colon + 1));
        if (low < 1 || high > size || low > high)
            Fail(Format(SWoxBadRule, rule + 1, attribute->GetName(), text, size));
        int index = order[static_cast<std::size_t>(rule)];
        function->SetRuleLow(index, low - 1);
        function->SetRuleHigh(index, high - 1);
        function->SetRuleEntered(index, code == 'R');
        ++rule;
    }
    // A later record for the same attribute replaces the earlier table.
    attribute->SetFunct(std::move(function));
}

void TWoxImport::ReadWoxOptions() {
    while (parser_.Section() == "OPT") {
        // Each OPT record adds an option, named by item 0 or empty, and the VAL records after it
        // fill that option.
        model_.AddOption(parser_.ItemCount() > 0 ? parser_.ItemText(0) : std::string());
        int option = model_.OptionCount() - 1;
        parser_.NextRecord();
        while (parser_.Section() == "VAL") {
            ReadWoxValue(option);
            parser_.NextRecord();
        }
    }
}

void TWoxImport::ReadWoxValue(int option) {
    int group = 0;
    TMivoAttribute* attribute = nullptr;
    bool any = false;
    std::vector<int> members;
    for (int i = 0; i < parser_.ItemCount(); ++i) {
        switch (parser_.ItemCode(i)) {
            case 'G': group = parser_.ItemInt(i); break;
            case 'I': attribute = NumberedAttribute(parser_.ItemInt(i)); break;
            case '*': any = true; break;
            case 'V': members.push_back(parser_.ItemInt(i)); break;
            default: break;
        }
    }
    if (group != 1 || !attribute || (!any && members.empty())) return;

    std::string value;
    if (any) {
        value = "*";
    } else {
        int size = attribute->ScaleSize();
        TValueSet set;
        bool dropped = false;
        // V numbers are 1-based. Example: with size 3, "V3 V1 V5" sets bits 2 and 0, drops 5 with
        // the one-time warning, and gives ValueChar(0) then ValueChar(2). The value comes out in
        // scale order, and duplicates collapse.
        for (int v : members) {
            if (v >= 1 && v <= size) set.set(static_cast<std::size_t>(v - 1));
            else dropped = true;
        }
        if (dropped && !warned_dropped_) {
            warned_dropped_ = true;
            warnings_ += Format(SWoxValuesDropped, parser_.RecordLine());
        }
        for (int v = 0; v < size; ++v)
            if (set.test(static_cast<std::size_t>(v))) value += ValueChar(v);
        // When every number was dropped, the option keeps its previous value.
        if (value.empty()) return;
    }

    // A set of several values is kept as read, like a single value.
    attribute->SetOptValue(option, value);
}

void TWoxImport::CheckEnd() {
    // The file ends, or goes on with the report section that nothing uses.
    const std::string& section = parser_.Section();
    if (section == "EOF" || section == "RPT") return;
    // Any other section is only a warning, so the model read so far is kept.
    warnings_ += Format(SWoxStoppedEarly, section, parser_.RecordLine());
}

TMivoAttribute* TWoxImport::NumberedAttribute(int number) const {
    // Throws with the line of the current record, so the caller gets nullptr only for an unused
    // number within range.
    if (number < 0 || number > max_number_) Fail(Format(SWoxBadAttributeNumber, number));
    auto it = numbers_.find(number);
    return it == numbers_.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------

// Control characters (line breaks among them) become blanks, so a text
// stays on its line.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < ' ') c = ' ';
    return text;
}

std::string Fixed6(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    // Six decimals, such as 0.5 written as "0.500000". If the conversion fails, the text
    // "0.000000" is written instead.
    return ec == std::errc() ? std::string(buffer, end) : std::string("0.000000");
}

char OrderChar(const TMivoScale& scale) {
    // The reverse of the order mapping in ReadWoxScale.
    if (!scale.IsOrdered()) return '~';
    return scale.IsDescending() ? '-' : '+';
}

void WriteWoxModel(const TMivoModel& model, const std::vector<TMivoAttribute*>& attributes,
                   std::vector<std::string>& lines) {
    TMivoStatistics statistics = model.Statistics();
    int max_inputs = 0;
    int max_values = 0;
    for (const TMivoAttribute* a : attributes) {
        max_inputs = std::max(max_inputs, a->InpCount());
        if (a->Scale()) max_values = std::max(max_values, a->ScaleSize());
    }
    std::string first = model.FirstAttributeName();
    // An empty name or description falls back to the first attribute's name.
    std::string name = model.GetName().empty() ? first : model.GetName();
    std::string description = model.GetDescription().empty() ? first : model.GetDescription();
    lines.push_back(" DKB " + OneLine(name));
    lines.push_back("D" + OneLine(description));
    // o is the number of attributes plus one. Attributes are numbered from 1, so numbers run from
    // 0 up to the count.
    lines.push_back(Format("T%d t%d A%d a%d b%d v%d G1 O%d o%d", model.Root()->InpCount(), max_inputs,
                           statistics.Attributes, statistics.Aggregate, statistics.Basic + statistics.Linked,
                           max_values, statistics.Options, statistics.Attributes + 1));
    lines.push_back("PP- UDU MC* ME* MD*");
    lines.push_back("=4000");
}

void WriteWoxScale(const TMivoDiscreteScale& scale, std::vector<std::string>& lines) {
    lines.push_back(std::string(" DOM D") + OrderChar(scale));
    for (int i = 0; i < scale.Count(); ++i) {
        // Bad wins when a value is both bad and good. The letter is read back by ReadWoxScale as
        // B, G or N.
        char mark = scale.IsBad(i) ? 'B' : scale.IsGood(i) ? 'G' : 'N';
        lines.push_back(mark + OneLine(scale.ValueName(i)));
        std::string description = scale.ValueDescription(i);
        if (!description.empty()) lines.push_back("D" + OneLine(description));
    }
}

void WriteWoxAttributes(const std::vector<TMivoAttribute*>& attributes, std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const TMivoAttribute& a = *attributes[i];
        lines.push_back(" ATT " + OneLine(a.GetName()));
        if (!a.GetDescription().empty()) lines.push_back("D" + OneLine(a.GetDescription()));
        // The number is the index plus one. FNC and VAL records use the same numbering, so an
        // attribute never gets 0.
        lines.push_back(Format("L%d I%d", a.Level(), static_cast<int>(i + 1)));
        // Only discrete scales are written. Other attributes get no DOM record.
        if (const auto* scale = dynamic_cast<const TMivoDiscreteScale*>(a.Scale())) WriteWoxScale(*scale, lines);
    }
}

void WriteWoxFunctions(const std::vector<TMivoAttribute*>& attributes, std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const TMivoFunction* function = attributes[i]->Funct();
        if (!function) continue;
        lines.push_back(Format(" FNC DI I%d", static_cast<int>(i + 1)));
        lines.push_back(Format("S%d d", function->RuleCount()) + Fixed6(function->Determinedness()) +
                        " MC* ME* MD*");
        std::string line;
        const std::vector<int> order = function->WoxRuleOrder();
        for (std::size_t j = 0; j < order.size(); ++j) {
            if (j > 0) {
                // Twelve rules per line: with 30 rules, the lines hold 12, 12 and 6.
                if (j % 12 == 0) lines.push_back(std::exchange(line, std::string()));
                else line += ' ';
            }
            int r = order[j];
            int low = function->RuleLow(r);
            int high = function->RuleHigh(r);
            line += function->RuleEntered(r) ? 'R' : 'r';
            line += std::to_string(low + 1);
            // The range part is left out when low equals high, matching the single-number form
            // that ReadWoxFunction accepts.
            if (high != low) line += ":" + std::to_string(high + 1);
        }
        lines.push_back(line);
    }
}

void WriteWoxOptions(const TMivoModel& model, const std::vector<TMivoAttribute*>& attributes,
                     std::vector<std::string>& lines) {
    for (int k = 0; k < model.OptionCount(); ++k) {
        lines.push_back(" OPT " + OneLine(model.OptionName(k)));
        // Written before each option's values. On import it is ignored, because no attribute is
        // written with the number 0.
        lines.push_back(" VAL * G1 I0");
        for (std::size_t i = 0; i < attributes.size(); ++i) {
            const TMivoAttribute& a = *attributes[i];
            std::string mark = model.NeedsEvaluation && a.IsAggregate() ? " E" : "";
            int number = static_cast<int>(i + 1);
            std::string members;
            std::string value = a.GetOptValue(k);
            // "*" is kept as "*". A value with no value codes is also written as "*". Otherwise
            // each code becomes its 1-based V item, on a line after the VAL record.
            if (value != "*") {
                for (char c : value) {
                    int v = CharValue(c);
                    if (v < 0) continue;  // not a value code
                    if (!members.empty()) members += ' ';
                    members += "V" + std::to_string(v + 1);
                }
            }
            if (members.empty()) {
                lines.push_back(" VAL" + mark + Format(" * G1 I%d", number));
            } else {
                lines.push_back(" VAL" + mark + Format(" G1 I%d", number));
                lines.push_back(members);
            }
        }
    }
}

}  // namespace

std::string ReadWox(TMivoModel& model, const std::vector<std::string>& lines, const std::string& file_name) {
    TWoxImport import(model, lines, file_name);
    return import.Run();
}

std::string ImportWox(TMivoModel& model, const std::string& file_name) {
    std::string text = ReadTextFile(file_name);
    // Empty lines are kept in the list passed to ReadWox.
    std::vector<std::string> lines = SplitLines(text, TEmptyLines::Keep);
    return ReadWox(model, lines, file_name);
}

std::vector<std::string> WoxLines(const TMivoModel& model) {
    std::vector<TMivoAttribute*> attributes = model.Attributes();
    // The first record, which ReadWoxHeader checks for.
    std::vector<std::string> lines{" Zut I1.5"};
    WriteWoxModel(model, attributes, lines);
    WriteWoxAttributes(attributes, lines);
    lines.push_back(" GRP");
    WriteWoxFunctions(attributes, lines);
    WriteWoxOptions(model, attributes, lines);
    return lines;
}

void ExportWox(const TMivoModel& model, const std::string& file_name) {
    std::vector<std::string> lines = WoxLines(model);
    TSafeFileWriter out(file_name);
    for (const std::string& line : lines) {
        out.Write(line);
        out.Write("\r\n");
    }
    // Reached only after every line and its CR LF have been written.
    out.Commit();
}

}  // namespace mivo
