// The layout (elements, groups, boxes, bands, the box pool, the formatter)
// knows elements, not the document above it: none of its files includes a
// header of the document (paragraphs, sections and tables, the report) or
// of what is built on it, and none casts to a document class. What the
// layout needs to know it asks through virtual queries on the element.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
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

const char* const DocumentClasses = "TReport|TRptParagraph|TRptSection|TRptTable|TRptChunkedSection|TRptRow|TRptCell";

// The document headers that the text includes.
std::vector<std::string> DocumentIncludes(const std::string& text) {
    std::vector<std::string> found;
    const std::regex include(R"re(^\s*#\s*include\s*"reports/([^"]+)")re");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, include)) continue;
        for (const char* header : DocumentHeaders)
            if (match[1] == header) found.push_back(header);
    }
    return found;
}

// The casts of the text to a document class (or to a horizontal group,
// which the layout asks whether it is blank instead).
std::vector<std::string> DocumentCasts(const std::string& text) {
    std::vector<std::string> found;
    const std::regex cast(std::string(R"(\b(dynamic|static|reinterpret)_cast\s*<\s*(const\s+)?()") + DocumentClasses +
                          R"(|TRptHorizontalGroup)\b)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), cast); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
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
    EXPECT_EQ(DocumentCasts(text).size(), 2u);
}

}  // namespace
