// The layout (elements, groups, boxes, bands, the box pool, the formatter)
// knows elements, not the document above it: none of its files includes a
// header of the document (paragraphs, sections and tables, the report) or
// of what is built on it, and none casts to a document class. What the
// layout needs to know it asks through virtual queries on the element.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::array LayoutFiles = {
    "Bands.cpp",   "Bands.h",    "BoxPool.cpp",   "BoxPool.h",      "Boxes.cpp",        "Boxes.h",
    "Elements.cpp", "Elements.h", "Formatter.cpp", "Formatter.h",    "Groups.cpp",       "Groups.h",
    "LayoutChecks.cpp", "LayoutChecks.h", "ReportRoot.cpp", "ReportRoot.h", "WidthCache.h",
};

// The document and what stands on it.
constexpr std::array DocumentHeaders = {
    "ChunkedSection.h", "MivoRpt.h",       "MivoRptBuilder.h", "Paragraph.h", "PrintFormatter.h",
    "Report.h",         "Reports.h",       "Table.h",          "TextFormatter.h",
};

// The classes of the document, and the horizontal group, which the layout
// asks whether it is blank instead of casting.
constexpr std::array DocumentClasses = {
    "TReport", "TRptParagraph", "TRptSection", "TRptTable", "TRptChunkedSection", "TRptRow", "TRptCell",
    "TRptHorizontalGroup",
};

std::string_view SkipBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

bool TakePrefix(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// The document headers that the text includes.
std::vector<std::string> DocumentIncludes(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::string_view rest = SkipBlanks(line);
        if (!TakePrefix(rest, "#")) continue;
        rest = SkipBlanks(rest);
        if (!TakePrefix(rest, "include")) continue;
        rest = SkipBlanks(rest);
        if (!TakePrefix(rest, "\"reports/")) continue;
        const std::string_view header = rest.substr(0, rest.find('"'));
        for (const char* document : DocumentHeaders)
            if (header == document) found.emplace_back(header);
    }
    return found;
}

// The casts of the text to a document class.
std::vector<std::string> DocumentCasts(const std::string& text) {
    std::vector<std::string> found;
    for (std::size_t at = text.find("_cast"); at != std::string::npos; at = text.find("_cast", at + 1)) {
        std::string_view before = std::string_view(text).substr(0, at);
        if (!before.ends_with("dynamic") && !before.ends_with("static") && !before.ends_with("reinterpret")) continue;
        std::string_view rest = SkipBlanks(std::string_view(text).substr(at + 5));
        if (!TakePrefix(rest, "<")) continue;
        rest = SkipBlanks(rest);
        if (TakePrefix(rest, "const")) rest = SkipBlanks(rest);
        std::size_t length = 0;
        while (length < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[length])) || rest[length] == '_'))
            ++length;
        const std::string_view target = rest.substr(0, length);
        for (const char* document : DocumentClasses)
            if (target == document) found.emplace_back(target);
    }
    return found;
}

std::string ReadSource(const std::string& name) {
    std::ifstream in(std::string(MIVO_SOURCE_DIR) + "/reports/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "missing layout file " << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Layering, NoLayoutFileIncludesADocumentHeaderOrCastsToADocumentClass) {
    for (const char* name : LayoutFiles) {
        const std::string text = ReadSource(name);
        for (const std::string& header : DocumentIncludes(text))
            ADD_FAILURE() << name << " includes the document header " << header;
        for (const std::string& cast : DocumentCasts(text)) ADD_FAILURE() << name << " casts to a document class: " << cast;
    }
}

TEST(Layering, TheScanFindsDocumentIncludesAndCasts) {
    const std::string text = "#include \"reports/Boxes.h\"\n"
                             "  #  include \"reports/Report.h\"\n"
                             "#include \"reports/Table.h\" // columns\n"
                             "// #include \"reports/Paragraph.h\" is only named here\n"
                             "auto* t = dynamic_cast<const TRptTable*>(e);\n"
                             "auto& r = static_cast<TReport&>(x);\n"
                             "auto* g = dynamic_cast<TRptGroup*>(e);\n";
    EXPECT_EQ(DocumentIncludes(text), (std::vector<std::string>{"Report.h", "Table.h"}));
    EXPECT_EQ(DocumentCasts(text), (std::vector<std::string>{"TRptTable", "TReport"}));
}

}  // namespace
