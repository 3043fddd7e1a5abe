/*
 * Turns a PDF into lists of texts, rectangles, rules and images that tests can query. readPdf()
 * has qpdf check the file and rewrite it in its readable form, collects the fonts and forms from
 * that text, then passes each page's content stream to readPage(), which gathers tokens as
 * operands until an operator uses them. The searches rely on the exact layout qpdf writes. The
 * other functions get text from pdftotext or mutool instead, or tidy text for comparison.
 */
#include "pdf_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "file_bytes.h"

#include "platform.h"

namespace pricelist::testing {

namespace {

constexpr double pointsPerMillimetre = 72.0 / 25.4;
// The height of an A4 page, 297 mm. Every page is measured from this height, whatever size it
// declares itself.
constexpr double pageHeightPt = 841.89;

double toMillimetres(double points)
{
    return points / pointsPerMillimetre;
}
// PDF heights grow upwards from the bottom edge, so 841.89 points gives 0 mm and 0 points gives
// 297 mm.
double fromTop(double points)
{
    return (pageHeightPt - points) / pointsPerMillimetre;
}

// One token of a content stream.
struct Token {
    enum Kind { Number, String, Name, Operator } kind;
    std::string text;
    double number = 0;
};

// Splits a content stream into tokens. It holds only a view, so the text must outlive it. Brackets
// come out as operators of their own, so readPage() drops its operands at each one and collects no
// text from TJ arrays; drawnCodes() reads those.
class ContentTokenizer {
public:
    explicit ContentTokenizer(std::string_view data) : m_data(data) {}

    // Gives false only at the end of the data. Otherwise at least one character is used up, so a
    // loop over it ends.
    bool next(Token& token)
    {
        skipSpace();
        if (m_at >= m_data.size()) {
            return false;
        }
        char c = m_data[m_at];
        if (c == '(') {
            token = {Token::String, literalString()};
        } else if (c == '<') {
            token = {Token::String, hexString()};
        } else if (c == '/') {
            ++m_at;
            token = {Token::Name, word()};
        } else if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) {
            std::string text = word();
            double value = 0;
            // std::from_chars takes no leading plus, so it is stepped over. Unlike strtod, it
            // reads "1.5" the same under a comma-decimal locale.
            std::from_chars(text.data() + (text[0] == '+' ? 1 : 0), text.data() + text.size(), value);
            token = {Token::Number, text, value};
        } else {
            token = {Token::Operator, word()};
        }
        return true;
    }

private:
    static bool isDelimiter(char c)
    {
        return std::string_view("()<>[]{}/% \t\r\n\f").find(c) != std::string_view::npos;
    }

    void skipSpace()
    {
        while (m_at < m_data.size()) {
            char c = m_data[m_at];
            if (c == '%') {
                while (m_at < m_data.size() && m_data[m_at] != '\n') {
                    ++m_at;
                }
            } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0') {
                ++m_at;
            } else {
                return;
            }
        }
    }

    std::string word()
    {
        std::size_t start = m_at;
        while (m_at < m_data.size() && !isDelimiter(m_data[m_at])) {
            ++m_at;
        }
        if (m_at == start) {
            ++m_at;  // a lone delimiter such as "[" stands for itself
        }
        return std::string(m_data.substr(start, m_at - start));
    }

    // Nested parentheses belong to the string as long as they balance: "(a(b)c)" gives "a(b)c".
    // Escaped ones are added before the depth is looked at, so they need no partner.
    std::string literalString()
    {
        std::string out;
        int depth = 1;
        ++m_at;
        while (m_at < m_data.size()) {
            char c = m_data[m_at++];
            if (c == '\\' && m_at < m_data.size()) {
                char e = m_data[m_at++];
                switch (e) {
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                // A backslash at the end of a line joins it to the next, and neither character is
                // kept.
                case '\n':
                    break;
                default:
                    if (e >= '0' && e <= '7') {
                        int value = e - '0';
                        // Takes at most two more octal digits, three in all: \101 is 65, the
                        // letter A.
                        for (int k = 0;
                             k < 2 && m_at < m_data.size() && m_data[m_at] >= '0' && m_data[m_at] <= '7';
                             ++k) {
                            value = value * 8 + (m_data[m_at++] - '0');
                        }
                        out.push_back(static_cast<char>(value));
                    } else {
                        out.push_back(e);
                    }
                }
                continue;
            }
            if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                break;
            }
            out.push_back(c);
        }
        return out;
    }

    // Gives the raw bytes, which are character codes of the font and not necessarily readable
    // text. Anything but hex digits is skipped, and a missing last digit counts as 0: "<41 5>"
    // gives 0x41 and 0x50.
    std::string hexString()
    {
        std::string digits;
        ++m_at;
        while (m_at < m_data.size() && m_data[m_at] != '>') {
            char c = m_data[m_at++];
            if (std::isxdigit(static_cast<unsigned char>(c))) {
                digits.push_back(c);
            }
        }
        // Steps over the closing ">". If the data ended without one, this goes one past the end,
        // which next() takes as the end.
        ++m_at;
        if (digits.size() % 2) {
            digits.push_back('0');
        }
        std::string out;
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            out.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
        }
        return out;
    }

    std::string_view m_data;
    std::size_t m_at = 0;
};

// What qpdf's readable form says of the resources the pages name: the
// BaseFont of each font, and the content of each form XObject.
struct Resources {
    std::map<std::string, std::string> fonts;
    std::map<std::string, std::string> forms;
};

// The object each resource name of `pattern` (a name and an object number)
// refers to, by the name.
template <class Read> void eachNamedObject(const std::string& qdf, const std::regex& pattern, Read read)
{
    for (auto it = std::sregex_iterator(qdf.begin(), qdf.end(), pattern); it != std::sregex_iterator();
         ++it) {
        // For "/F1 7 0 R" this looks for object 7. The line break in front keeps "7 0 obj" from
        // matching inside "17 0 obj".
        std::size_t definition = qdf.find("\n" + (*it)[2].str() + " 0 obj\n");
        if (definition != std::string::npos) {
            read((*it)[1].str(), definition);
        }
    }
}

Resources readResources(const std::string& qdf)
{
    Resources resources;
    eachNamedObject(qdf, std::regex(R"(/(F\d+) (\d+) 0 R)"), [&](const std::string& name, std::size_t at) {
        std::size_t base = qdf.find("/BaseFont /", at);
        if (base != std::string::npos) {
            // 11 is the length of "/BaseFont /", so the name starts after its slash.
            base += 11;
            resources.fonts[name] = qdf.substr(base, qdf.find_first_of(" \n", base) - base);
        }
    });
    // An X and digits is taken for a form by its name alone; readPage() treats any other drawn
    // name as an image.
    eachNamedObject(qdf, std::regex(R"(/(X\d+) (\d+) 0 R)"), [&](const std::string& name, std::size_t at) {
        std::size_t start = qdf.find("stream\n", at) + 7;
        resources.forms[name] = qdf.substr(start, qdf.find("endstream", start) - start);
    });
    return resources;
}

// Pages count from 1 and entries from 0. The list grows to reach the page, so the reference holds
// only until a later call grows it again.
std::set<std::string>& onPage(std::vector<std::set<std::string>>& byPage, int page)
{
    auto index = static_cast<std::size_t>(std::max(page, 1) - 1);
    if (byPage.size() <= index) {
        byPage.resize(index + 1);
    }
    return byPage[index];
}

// The names in page `page`'s resources dictionary, which the page object
// after qpdf's "%% Page N" comment refers to.
std::set<std::string> listedResources(const std::string& qdf, int page)
{
    std::set<std::string> names;
    std::size_t at = qdf.find("%% Page " + std::to_string(page) + "\n");
    std::size_t key = at == std::string::npos ? at : qdf.find("/Resources ", at);
    // A key found after this object's "endobj" would belong to a later page.
    if (key == std::string::npos || key > qdf.find("endobj", at)) {
        ADD_FAILURE() << "page " << page << " has no resources dictionary";
        return names;
    }
    // The object number follows the 11 characters of "/Resources ". A dictionary written in place
    // starts with "<<", which atoi turns into 0, the case refused below.
    int object = std::atoi(qdf.c_str() + key + 11);
    std::size_t start = qdf.find("\n" + std::to_string(object) + " 0 obj\n");
    if (object == 0 || start == std::string::npos) {
        ADD_FAILURE() << "page " << page << " names its resources in place, not as an object";
        return names;
    }
    std::string dictionary = qdf.substr(start, qdf.find("endobj", start) - start);
    // Matches capitals followed by digits, such as "/F1 7 0 R", and so passes over keys such as
    // "/Font 5 0 R".
    static const std::regex named(R"(/([A-Z]+\d+) \d+ 0 R)");
    for (auto it = std::sregex_iterator(dictionary.begin(), dictionary.end(), named);
         it != std::sregex_iterator(); ++it) {
        names.insert((*it)[1].str());
    }
    return names;
}

// Reads a page's content, or a form's drawn with the page's fill colour.
void readPage(PdfContent& content, int page, std::string_view stream, const Resources& resources,
              std::string fill = "0 g")
{
    const auto& fonts = resources.fonts;
    ContentTokenizer tokenizer(stream);
    // In a content stream the operands come before their operator, so they are held here until one
    // arrives and cleared after it.
    std::vector<Token> operands;
    std::string font;
    double size = 0;
    double textX = 0, textY = 0;
    double rect[4] = {};
    bool pendingRect = false;
    double path[4] = {};
    int pathPoints = 0;
    double matrix[6] = {};
    std::string lastOperator;
    Token token;
    // A missing operand reads as 0, so a short operand list is never indexed past its end.
    auto number = [&](std::size_t i) { return i < operands.size() ? operands[i].number : 0.0; };
    while (tokenizer.next(token)) {
        if (token.kind != Token::Operator) {
            operands.push_back(token);
            continue;
        }
        const std::string& op = token.text;
        // A form is read with the page number of the page that draws it, so the fonts it uses
        // count as drawn on that page.
        if ((op == "Tf" || op == "Do") && !operands.empty()) {
            onPage(content.drawnResources, page).insert(operands[0].text);
        }
        if (op == "Tf") {
            // A font whose BaseFont was not found goes by its resource name.
            font = operands.empty()                ? ""
                   : fonts.count(operands[0].text) ? fonts.at(operands[0].text)
                                                   : operands[0].text;
            size = number(1);
        } else if (op == "Td") {
            // From the start of the line before, (0, 0) in a new text object.
            textX += number(0);
            textY += number(1);
        } else if (op == "BT") {
            // The start of a text object resets the position, so the next Td counts from the
            // page's origin.
            textX = textY = 0;
        } else if (op == "Tj" && !operands.empty() && lastOperator == "Tj") {
            // Goes on from where the string before ended: one text to the eye.
            content.texts.back().text += operands[0].text;
        } else if (op == "Tj" && !operands.empty()) {
            content.texts.push_back(
                {page, font, size, toMillimetres(textX), fromTop(textY), operands[0].text, fill});
        } else if (op == "g" || op == "rg") {
            // The colour is kept as the stream writes it, operands then operator, for example "0.5
            // 0 0 rg", the same form as the default "0 g".
            fill.clear();
            for (const Token& operand : operands) {
                fill += operand.text + " ";
            }
            fill += op;
        } else if (op == "re") {
            for (int i = 0; i < 4; ++i) {
                rect[i] = number(static_cast<std::size_t>(i));
            }
            pendingRect = true;
        } else if (op == "m" || op == "l") {
            // `path` holds the start and the latest point, while pathPoints counts them all. Only
            // a path of exactly two points, one straight line, is later reported as a rule.
            int at = op == "m" ? 0 : 2;
            path[at] = number(0);
            path[at + 1] = number(1);
            pathPoints = op == "m" ? 1 : pathPoints + 1;
        } else if (op == "S" || op == "f" || op == "B") {
            if (pendingRect) {
                double x = rect[0], y = rect[1], w = rect[2], h = rect[3];
                // A rectangle may be given from its top with a negative height: y 700 and h -20
                // have their top at 700, y 700 and h 20 at 720.
                double top = h < 0 ? y : y + h;
                content.rectangles.push_back({page, toMillimetres(x), fromTop(top), toMillimetres(w),
                                              toMillimetres(std::abs(h)), op, fill});
            } else if (pathPoints == 2) {
                content.rules.push_back({page, toMillimetres(path[0]), fromTop(path[1]),
                                         toMillimetres(path[2]), fromTop(path[3])});
            }
            // Painting uses up the path; without the reset, a later paint operator would report
            // the same shape again.
            pendingRect = false;
            pathPoints = 0;
        } else if (op == "cm") {
            // The latest matrix replaces the one before instead of being multiplied with it, and
            // serves only to place images. Texts, rectangles and rules are read as if no matrix
            // applied.
            for (int i = 0; i < 6; ++i) {
                matrix[i] = number(static_cast<std::size_t>(i));
            }
        } else if (op == "Do" && !operands.empty() && resources.forms.count(operands[0].text)) {
            // The form starts with the colour in force here and gets its own copy, so a colour set
            // inside it does not carry over to the page.
            readPage(content, page, resources.forms.at(operands[0].text), resources, fill);
        } else if (op == "Do" && !operands.empty()) {
            // An image fills a unit square that the matrix scales and moves. "72 0 0 36 72 700 cm"
            // puts it 25.4 mm from the left, 25.4 mm wide and 12.7 mm high, with its top at 736
            // points, about 37.4 mm down.
            content.images.push_back({page, operands[0].text, toMillimetres(matrix[4]),
                                      fromTop(matrix[5] + matrix[3]), toMillimetres(matrix[0]),
                                      toMillimetres(matrix[3])});
        }
        operands.clear();
        lastOperator = op;
    }
}

}  // namespace

// Only a whole run equal to `text` matches, and the first one drawn wins. The pointer leads into
// `texts`, so it holds only while that list is unchanged.
const TextRun* PdfContent::find(std::string_view text) const
{
    for (const TextRun& run : texts) {
        if (run.text == text) {
            return &run;
        }
    }
    return nullptr;
}

std::vector<TextRun> PdfContent::textsOn(int page) const
{
    std::vector<TextRun> result;
    for (const TextRun& run : texts) {
        if (run.page == page) {
            result.push_back(run);
        }
    }
    return result;
}

PdfContent readPdf(const std::string& path)
{
    PdfContent content;
    ToolRun check = runTool({"qpdf", "--check", path});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors found"), std::string::npos)
        << check.output;

    // The file starts like "%PDF-1.7": eight characters, with the version from the sixth on.
    std::string header = readFile(path).substr(0, 8);
    content.version = header.size() == 8 ? header.substr(5) : "";

    std::string qdfPath = path + ".qdf";
    ToolRun qdf =
        runTool({"qpdf", "--qdf", "--object-streams=disable", "--coalesce-contents", path, qdfPath});
    EXPECT_EQ(qdf.exitCode, 0) << qdf.output;
    content.qdf = readFile(qdfPath);
    std::filesystem::remove(utf8Path(qdfPath));

    const Resources resources = readResources(content.qdf);
    std::size_t at = 0;
    while ((at = content.qdf.find("%% Contents for page ", at)) != std::string::npos) {
        // 21 is the length of "%% Contents for page ", so the page number starts here.
        int page = std::atoi(content.qdf.c_str() + at + 21);
        std::size_t start = content.qdf.find("stream\n", at) + 7;
        std::size_t end = content.qdf.find("endstream", start);
        readPage(content, page, std::string_view(content.qdf).substr(start, end - start), resources);
        content.pageCount = std::max(content.pageCount, page);
        // The search goes on after this stream, so text inside it cannot be taken for the start of
        // another page.
        at = end;
    }
    for (int page = 1; page <= content.pageCount; ++page) {
        onPage(content.listedResources, page) = listedResources(content.qdf, page);
        // Called only to make an entry, so a page that draws no resource still has an empty set
        // beside its listed ones.
        onPage(content.drawnResources, page);
    }
    return content;
}

// A page of 0 or less takes the text of the whole document; the "-" sends it to standard output,
// where runTool() collects it.
std::string extractText(const std::string& path, int page)
{
    std::vector<std::string> arguments = {"pdftotext", "-layout", "-enc", "UTF-8"};
    if (page > 0) {
        arguments.insert(arguments.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
    }
    arguments.insert(arguments.end(), {path, "-"});
    ToolRun run = runTool(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return run.output;
}

std::string extractTextWithMuPdf(const std::string& path)
{
    // To a file: MuPDF warns on its standard error even when asked not to.
    const std::string textPath = path + ".mupdf.txt";
    ToolRun run = runTool({"mutool", "draw", "-q", "-F", "txt", "-o", textPath, path});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(textPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Like find(), but a missing text fails the test and gives an empty run, so the caller can go on
// without checking for null.
const TextRun& PdfContent::require(std::string_view text) const
{
    if (const TextRun* run = find(text)) {
        return *run;
    }
    ADD_FAILURE() << "no text " << text;
    static const TextRun none;
    return none;
}

// Makes every stretch of whitespace one space and drops it at both ends, so texts laid out
// differently compare equal: " a \n  b " gives "a b".
std::string words(const std::string& text)
{
    std::istringstream in(text);
    std::string out;
    for (std::string word; in >> word;) {
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

std::vector<WordBox> wordBoxes(const std::string& path)
{
    ToolRun run = runTool({"pdftotext", "-bbox", "-enc", "UTF-8", path, "-"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Keeps the left, top and bottom of each word; the right edge has to be there but is not
    // captured. The word stays as the markup writes it, escapes included.
    static const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<WordBox> boxes;
    for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), word);
         it != std::sregex_iterator(); ++it) {
        boxes.push_back({(*it)[4].str(), std::stod((*it)[1].str()), std::stod((*it)[2].str()),
                         std::stod((*it)[3].str())});
    }
    return boxes;
}

std::string withoutBidiControls(const std::string& text)
{
    // These bytes are the UTF-8 forms of U+202A to U+202E. Each becomes a space, not nothing, so
    // the words on either side stay apart.
    static const std::regex controls("\xE2\x80[\xAA-\xAE]");
    return std::regex_replace(text, controls, " ");
}

// Collects the codes in the order they are drawn, from lines that hold "] TJ". Each code is four
// hex digits: "<00480065>" gives "0048" and "0065". Digits left over at the end of a string are
// dropped.
std::vector<std::string> drawnCodes(const std::string& qdf)
{
    std::vector<std::string> codes;
    static const std::regex hex("<([0-9A-Fa-f]+)>");
    // The text to copy of a marked line is a hex string too, and no code.
    static const std::regex actualText(R"(/ActualText\s*<[0-9A-Fa-f]*>)");
    std::istringstream lines(qdf);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("] TJ") == std::string::npos) {
            continue;
        }
        line = std::regex_replace(line, actualText, "");
        for (auto it = std::sregex_iterator(line.begin(), line.end(), hex); it != std::sregex_iterator();
             ++it) {
            const std::string digits = (*it)[1];
            for (std::size_t i = 0; i + 4 <= digits.size(); i += 4) {
                codes.push_back(digits.substr(i, 4));
            }
        }
    }
    return codes;
}

}  // namespace pricelist::testing
