/*
 * Builds a complete PDF file in one string from finished page contents, fonts and images.
 * serialize() drives the helpers, which share the output string and an ObjectWriter that hands out
 * object numbers and notes where each object starts. Pages, page tree and resources have numbers
 * known in advance, so they can refer to each other before they are written; fonts, images,
 * information and catalog take the next free numbers. The cross-reference table comes last, since
 * it needs the offsets of all objects.
 */
#include "pdf/serializer.h"

#include <algorithm>

#include "pdf/deflate.h"
#include "pdf/number_format.h"

namespace pricelist::pdf {

namespace {

// Fixed object numbers; pages start after them.
constexpr int pagesObject = 1;
constexpr int resourcesObject = 2;
// Each page takes two numbers, the page object and then its content stream: page index 0 has 3 and
// 4, index 1 has 5 and 6. The literal "1 0 R" and "2 0 R" references below must agree with these
// constants.
constexpr int firstPageObject = 3;

// Frames objects in the output and records their offsets for the cross-reference table. A number
// is reserved or fixed first, then begin(), the body and end() follow without another object in
// between, as everything is appended to the same string.
class ObjectWriter {
public:
    explicit ObjectWriter(std::string& out) : m_out(out) {}

    // Numbers are handed out from 1 at the lowest, which leaves 0 free to mean "no object" in
    // writeImage().
    int reserve() { return ++m_lastNumber; }

    void begin(int number)
    {
        // Objects may begin out of numeric order, as the page tree with number 1 does after the
        // pages, so the table grows only for a number beyond its end.
        if (static_cast<std::size_t>(number) >= m_offsets.size()) {
            m_offsets.resize(static_cast<std::size_t>(number) + 1);
        }
        // The offset is taken before the object's header is written and counts from the start of
        // the string, so the string must hold the file from its first byte.
        m_offsets[static_cast<std::size_t>(number)] = m_out.size();
        appendInteger(m_out, static_cast<unsigned long long>(number));
        m_out.append(" 0 obj\n");
    }

    void end() { m_out.append("endobj\n"); }

    // Closes the dictionary `dictionary` (its entries without the brackets)
    // with the stream's /Length and writes the stream.
    void stream(std::string_view dictionary, std::string_view data)
    {
        m_out.append("<<").append(dictionary);
        if (!dictionary.empty()) {
            m_out.push_back(' ');
        }
        m_out.append("/Length ");
        // The length covers the data alone; the line break before "endstream" is not counted.
        appendInteger(m_out, data.size());
        m_out.append(">>\nstream\n").append(data).append("\nendstream\n");
    }

    void crossReference(int rootObject, int infoObject)
    {
        std::size_t start = m_out.size();
        // The size includes the free entry 0: with 9 as the last number it is 10, and entries 1 to
        // 9 follow. Each of those numbers must have been begun, or its offset would stay 0.
        auto size = static_cast<unsigned long long>(m_lastNumber) + 1;
        m_out.append("xref\n0 ");
        appendInteger(m_out, size);
        m_out.append("\n0000000000 65535 f \n");
        m_offsets.resize(size);
        for (std::size_t number = 1; number < size; ++number) {
            // Readers find an entry by multiplication, so each one is exactly 20 bytes: 10 digits
            // of offset and the 10 characters appended next, the space before the line break
            // included.
            appendPadded(m_out, m_offsets[number], 10);
            m_out.append(" 00000 n \n");
        }
        m_out.append("trailer\n<</Size ");
        appendInteger(m_out, size);
        m_out.append(" /Root ");
        appendInteger(m_out, static_cast<unsigned long long>(rootObject));
        m_out.append(" 0 R /Info ");
        appendInteger(m_out, static_cast<unsigned long long>(infoObject));
        m_out.append(" 0 R>>\nstartxref\n");
        appendInteger(m_out, start);
        m_out.append("\n%%EOF\n");
    }

    void setLastNumber(int number) { m_lastNumber = number; }

private:
    std::string& m_out;
    std::vector<std::size_t> m_offsets;
    int m_lastNumber = 0;
};

void appendReference(std::string& out, int number)
{
    appendInteger(out, static_cast<unsigned long long>(number));
    out.append(" 0 R");
}

void writePages(ObjectWriter& writer, std::string& out, const std::vector<std::string_view>& pages)
{
    // One compressor serves all pages; each result is copied into the output before the next page
    // is compressed.
    Deflater deflater;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        int pageObject = firstPageObject + 2 * static_cast<int>(i);
        writer.begin(pageObject);
        out.append("<</Type /Page /Parent 1 0 R /Resources 2 0 R /Contents ");
        appendReference(out, pageObject + 1);
        out.append(">>\n");
        writer.end();

        writer.begin(pageObject + 1);
        writer.stream("/Filter /FlateDecode", deflater.compress(pages[i]));
        writer.end();
    }
}

void writePageTree(ObjectWriter& writer, std::string& out, std::size_t pageCount, double width, double height)
{
    writer.begin(pagesObject);
    out.append("<</Type /Pages /Kids [");
    for (std::size_t i = 0; i < pageCount; ++i) {
        if (i > 0) {
            out.push_back(' ');
        }
        appendReference(out, firstPageObject + 2 * static_cast<int>(i));
    }
    out.append("] /Count ");
    appendInteger(out, pageCount);
    // The page objects carry no size of their own and inherit this MediaBox from the tree, so all
    // pages have the same size.
    out.append(" /MediaBox [0 0 ");
    appendFixed(out, width, 2);
    out.push_back(' ');
    appendFixed(out, height, 2);
    out.append("]>>\n");
    writer.end();
}

int writeFont(ObjectWriter& writer, std::string& out, CoreFont font)
{
    int number = writer.reserve();
    writer.begin(number);
    out.append("<</Type /Font /Subtype /Type1 /BaseFont /");
    out.append(baseFontName(font));
    out.append(" /Encoding /WinAnsiEncoding>>\n");
    writer.end();
    return number;
}

void appendIntegers(std::string& out, const std::vector<int>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            out.push_back(' ');
        }
        if (values[i] < 0) {
            out.push_back('-');
        }
        // The sign is already written, as appendInteger gets an unsigned value. Widening before
        // the negation keeps the lowest int from overflowing. The values -5 and 12 come out as "-5
        // 12".
        appendInteger(out, static_cast<unsigned long long>(values[i] < 0 ? -static_cast<long long>(values[i])
                                                                         : values[i]));
    }
}

// Writes the image, its palette and its soft mask; returns the image's number.
int writeImage(ObjectWriter& writer, const PdfImage& image)
{
    // Palette and soft mask are written ahead of the image because objects cannot be nested and
    // the image's dictionary needs their numbers. With 7 as the last number used, an indexed image
    // with a plain mask gets palette 8, mask 9 and image 10.
    int palette = 0;
    if (image.colorSpace == "Indexed") {
        palette = writer.reserve();
        writer.begin(palette);
        writer.stream("", image.palette);
        writer.end();
    }
    int softMask = image.softMask ? writeImage(writer, *image.softMask) : 0;

    std::string dictionary = "/Type /XObject /Subtype /Image /Width ";
    // A negative size is written as 0; cast to unsigned directly, it would become a huge number.
    appendInteger(dictionary, static_cast<unsigned long long>(std::max(image.width, 0)));
    dictionary.append(" /Height ");
    appendInteger(dictionary, static_cast<unsigned long long>(std::max(image.height, 0)));
    if (palette != 0) {
        dictionary.append(" /ColorSpace [/Indexed /DeviceRGB ");
        // The dictionary wants the highest index, not the count: 768 palette bytes are 256 RGB
        // entries, hence 255. An empty palette gives 0 instead of wrapping around.
        auto entries = image.palette.size() / 3;
        appendInteger(dictionary, entries > 0 ? entries - 1 : 0);
        dictionary.push_back(' ');
        appendReference(dictionary, palette);
        dictionary.push_back(']');
    } else {
        dictionary.append(" /ColorSpace /").append(image.colorSpace);
    }
    dictionary.append(" /BitsPerComponent ");
    appendInteger(dictionary, static_cast<unsigned long long>(std::max(image.bitsPerComponent, 1)));
    if (!image.filter.empty()) {
        dictionary.append(" /Filter /").append(image.filter);
    }
    if (!image.decodeParms.empty()) {
        dictionary.append(" /DecodeParms <<").append(image.decodeParms).append(">>");
    }
    if (!image.decode.empty()) {
        dictionary.append(" /Decode [").append(image.decode).append("]");
    }
    if (!image.colorKeyMask.empty()) {
        dictionary.append(" /Mask [");
        appendIntegers(dictionary, image.colorKeyMask);
        dictionary.push_back(']');
    }
    if (softMask != 0) {
        dictionary.append(" /SMask ");
        appendReference(dictionary, softMask);
    }
    int number = writer.reserve();
    writer.begin(number);
    writer.stream(dictionary, image.data);
    writer.end();
    return number;
}

void writeResources(ObjectWriter& writer, std::string& out, const std::vector<int>& fonts,
                    const std::vector<int>& images)
{
    writer.begin(resourcesObject);
    out.append("<</ProcSet [/PDF /Text /ImageB /ImageC /ImageI] /Font <<");
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        out.append("/F");
        // The resource name is the position in the list plus one, so the order of the fonts, and
        // of the images below, must match the numbers used in the page contents.
        appendInteger(out, i + 1);
        out.push_back(' ');
        appendReference(out, fonts[i]);
        out.push_back(' ');
    }
    out.append(">>");
    if (!images.empty()) {
        out.append(" /XObject <<");
        for (std::size_t i = 0; i < images.size(); ++i) {
            out.append("/I");
            appendInteger(out, i + 1);
            out.push_back(' ');
            appendReference(out, images[i]);
            out.push_back(' ');
        }
        out.append(">>");
    }
    out.append(">>\n");
    writer.end();
}

int writeInformation(ObjectWriter& writer, std::string& out, const DocumentParts& parts)
{
    int number = writer.reserve();
    writer.begin(number);
    out.append("<</Producer (").append(parts.producer).append(") /CreationDate (").append(parts.date);
    out.append(") /ModDate (").append(parts.date).append(")>>\n");
    writer.end();
    return number;
}

int writeCatalog(ObjectWriter& writer, std::string& out)
{
    int number = writer.reserve();
    writer.begin(number);
    out.append("<</Type /Catalog /Pages 1 0 R>>\n");
    writer.end();
    return number;
}

}  // namespace

std::string pdfDate(const std::tm& local)
{
    std::string date = "D:";
    // tm_year counts from 1900 and tm_mon from 0, so a tm_mon of 2 is written as "03". No offset
    // from UTC is appended.
    appendPadded(date, static_cast<unsigned long long>(local.tm_year + 1900), 4);
    for (int part : {local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec}) {
        appendPadded(date, static_cast<unsigned long long>(part), 2);
    }
    return date;
}

std::string serialize(const DocumentParts& parts, double pageWidth, double pageHeight)
{
    std::size_t contentBytes = 0;
    for (const auto& page : parts.pages) {
        contentBytes += page.size();
    }
    std::string out;
    // Contents of a price list compress to about a fifth; the rest is small.
    out.reserve(contentBytes / 4 + parts.pages.size() * 160 + 4096);
    // The comment line with four bytes above 127 follows the PDF convention for marking a file as
    // binary, so that transfer tools do not treat it as text.
    out.append("%PDF-").append(parts.version).append("\n%\xE2\xE3\xCF\xD3\n");

    ObjectWriter writer(out);
    // Sets the page numbers aside before anything is reserved: with two pages the last number is 6
    // and the first font becomes 7. Without this, fonts would reuse the numbers of the fixed
    // objects.
    writer.setLastNumber(firstPageObject - 1 + 2 * static_cast<int>(parts.pages.size()));
    std::size_t pageCount = parts.pages.size();
    writePages(writer, out, parts.pages);
    writePageTree(writer, out, pageCount, pageWidth, pageHeight);

    std::vector<int> fonts;
    for (CoreFont font : parts.fonts) {
        fonts.push_back(writeFont(writer, out, font));
    }
    std::vector<int> images;
    for (const PdfImage* image : parts.images) {
        images.push_back(writeImage(writer, *image));
    }
    // Has to wait for the fonts and images, whose object numbers are known only once they are
    // written.
    writeResources(writer, out, fonts, images);
    int information = writeInformation(writer, out, parts);
    int catalog = writeCatalog(writer, out);
    writer.crossReference(catalog, information);
    return out;
}

}  // namespace pricelist::pdf
