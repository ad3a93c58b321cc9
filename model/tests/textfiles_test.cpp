// The readers of the system's text files on files they cannot take: UTF-16
// and UTF-32 text are named as such, and a value holding a NUL byte is
// shown with it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "model/MivoFile.h"
#include "model/MivoModel.h"
#include "model/MivoOptData.h"
#include "model/Pelk.h"
#include "model/SafeFile.h"
#include "model/WoxImport.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;

// Path of a complete model from the test data. It gives the model reader its text, and the
// option-data reader a model to import into.
const std::string kCarModel = std::string(MIVO_TEST_DATA) + "/eval/car.mvo";

// The text in UTF-16 (`width` 2) or UTF-32 (`width` 4) of the given byte
// order, ASCII characters only.
std::string Wide(std::string_view text, int width, bool little_endian, bool mark) {
    // Writes one code unit as `width` bytes. Byte i holds bits 8i to 8i+7 and goes to index i for
    // little-endian, or to index width-1-i for big-endian; 'A' (0x41) at width 2 gives "A\0"
    // little-endian and "\0A" big-endian.
    auto unit = [&](char32_t c) {
        std::string bytes(static_cast<std::size_t>(width), '\0');
        for (int i = 0; i < width; ++i) {
            const char byte = static_cast<char>(c >> (8 * i) & 0xFF);
            bytes[static_cast<std::size_t>(little_endian ? i : width - 1 - i)] = byte;
        }
        return bytes;
    };
    std::string out = mark ? unit(0xFEFF) : "";
    // The cast through unsigned char keeps a byte above 0x7F from being sign-extended into the
    // upper bytes of its unit.
    for (char c : text) out += unit(static_cast<unsigned char>(c));
    return out;
}

// Each test gets the same folder name, built from the process id alone. SetUp creates the folder
// and TearDown removes it after each test.
class TextFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = ::testing::TempDir() + "textfiles_test_" + std::to_string(::getpid());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the bytes raw, with no newline translation, and returns the path. The stream
    // truncates, so reusing a name replaces the earlier contents.
    std::string Put(const std::string& name, const std::string& bytes) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string dir_;
};

// Four readers, times two widths, two byte orders and with or without a mark, make sixteen files
// per reader. Every one must fail with the message that names its encoding.
TEST_F(TextFilesTest, WideTextFilesAreNamedAsSuch) {
    const std::string model_text = ReadFile(kCarModel);
    const std::string tab_text = "\tOld\tNew\nPrice\t1\t2\nSafety\t1\t3\n";
    struct TReader {
        const char* what;
        std::string text;
        std::function<void(const std::string&)> read;
    };
    const TReader readers[] = {
        {"model", model_text, [](const std::string& path) { TMivoModel m; LoadFromFile(m, path); }},
        {"Pelk", "<PELK><MODEL></MODEL></PELK>\n", [](const std::string& path) { TMivoModel m; ImportPelk(m, path); }},
        {"Wox", " Zut I1.5\n", [](const std::string& path) { TMivoModel m; ImportWox(m, path); }},
        {"option data", tab_text,
         [](const std::string& path) {
             TMivoModel m;
             LoadFromFile(m, kCarModel);
             TMivoOptData data;
             data.ImportTab(path, &m);
         }},
    };
    for (const TReader& reader : readers) {
        for (const int width : {2, 4}) {
            const std::string encoding = width == 2 ? "UTF-16" : "UTF-32";
            for (const bool little_endian : {true, false}) {
                for (const bool mark : {true, false}) {
                    SCOPED_TRACE(std::string(reader.what) + " " + encoding + (little_endian ? " LE" : " BE") +
                                 (mark ? " with mark" : ""));
                    // The same name is written each round; Put truncates it, so no bytes remain
                    // from the round before.
                    const std::string path = Put("wide.txt", Wide(reader.text, width, little_endian, mark));
                    try {
                        reader.read(path);
                        ADD_FAILURE() << "no error";
                    } catch (const Exception& e) {
                        // The expected message is the same with or without a leading mark, so the
                        // readers must recognise wide text even when no mark is present.
                        EXPECT_EQ(e.Message(), "Cannot read file \"" + path + "\": the file is " + encoding +
                                                   " text and must be saved as UTF-8.");
                    }
                }
            }
        }
    }
    // UTF-8 with its byte-order mark is no UTF-16.
    const std::string path = Put("utf8.tab", "\xEF\xBB\xBF" + tab_text);
    // The counter-case: the UTF-8 mark must not be taken for wide text, and the import must
    // succeed.
    TMivoModel m;
    LoadFromFile(m, kCarModel);
    TMivoOptData data;
    EXPECT_NO_THROW(data.ImportTab(path, &m));
}

TEST_F(TextFilesTest, NulByteInAValueIsShown) {
    TMivoModel m;
    LoadFromFile(m, kCarModel);
    // The length 26 is given explicitly so that the NUL after "low" stays in the string;
    // construction from the literal alone would stop there.
    const std::string path = Put("nul.tab", std::string("\tOld\nPrice\tlow\0x\nSafety\t1\n", 26));
    TMivoOptData data;
    try {
        data.ImportTab(path, &m);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        // Only the shown value is checked, with the NUL written as backslash-zero inside the
        // quotes. The rest of the message is left free.
        EXPECT_NE(e.Message().find("Value \"low\\0x\""), std::string::npos) << e.Message();
    }
}

}  // namespace
}  // namespace mivo
