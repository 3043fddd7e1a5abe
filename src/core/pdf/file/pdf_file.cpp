/*
 * Composes a PDF document object by object in a byte buffer and hands finished pieces to a sink
 * when one is set. addPage() writes a page and its compressed body at once, but only reserves
 * object numbers for the resources dictionary and the tail the page refers to. finish() then
 * writes those, the page tree, fonts, images, forms, information and catalog, and last the
 * cross-reference table. That table relies on begin() noting each object's file offset, so every
 * number taken from reserve() needs its begin() and end() before the table is written.
 */
#include "pdf/file/pdf_file.h"

#include <algorithm>
#include <cstring>

#include "expect.h"
#include "pdf/file/number_format.h"

namespace pricelist::pdf {

namespace {

// reserve() hands out numbers from 2 on, which leaves 1 free for the page tree. addPage() and
// writeCatalog() spell the reference out as "1 0 R", so a change here must be made there too.
constexpr int pageTreeObject = 1;
// A feature that needs a later version patches it in place.
constexpr std::string_view header = "%PDF-1.3\n%\xE2\xE3\xCF\xD3\n";
// "%PDF-" fills bytes 0 to 4, so the version digits start at byte 5.
constexpr std::size_t versionOffset = 5;
// The codes below the space have no glyph in WinAnsiEncoding: listed or
// not, a reader draws nothing for them.
constexpr std::size_t firstCoreCode = 32;
// Enough to keep writes few, little enough to stay in the cache.
constexpr std::size_t streamedPiece = std::size_t{256} << 10;

// A template because references go both into the file's ByteBuffer and into dictionaries built as
// std::string. The generation is 0 here and in begin(): no object is ever rewritten.
template <class Buffer> void appendReference(Buffer& out, int object)
{
    appendInteger(out, static_cast<unsigned long long>(object));
    out.append(" 0 R");
}

// "/F1 5 0 R /F3 7 0 R ": the resources `named` (1 for /F1) with their
// objects, `objects[n - 1]` being the object of /Fn.
void appendNamedReferences(ByteBuffer& out, std::string_view prefix, const std::vector<int>& named,
                           const std::vector<int>& objects)
{
    // With objects {5, 6, 7} and named {1, 3}, the prefix "/F" gives "/F1 5 0 R /F3 7 0 R ".
    // Number 0 or 4 would index outside the vector.
    for (int number : named) {
        PRICELIST_EXPECT(number >= 1 && static_cast<std::size_t>(number) <= objects.size(),
                         "a page names only resources the document has");
        out.append(prefix);
        appendInteger(out, static_cast<unsigned long long>(number));
        out.push_back(' ');
        appendReference(out, objects[static_cast<std::size_t>(number) - 1]);
        out.push_back(' ');
    }
}

// Writes the values with single spaces between them, so {-10, 0, 25} becomes "-10 0 25".
void appendIntegers(std::string& out, const std::vector<int>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            out.push_back(' ');
        }
        // appendInteger() is given an unsigned value, so the sign is written separately. Widening
        // to long long first keeps the negation from overflowing for the smallest int.
        long long value = values[i];
        if (value < 0) {
            out.push_back('-');
        }
        appendInteger(out, static_cast<unsigned long long>(value < 0 ? -value : value));
    }
}

}  // namespace

PdfFile::PdfFile()
{
    m_out.append(header);
}

// Versions are compared as text, which orders "1.3" before "1.4" as long as both have one digit on
// each side of the point. A version no later than the current one changes nothing, so features may
// ask in any order. A call must come before finish() writes the catalog to have effect there.
void PdfFile::raiseVersion(std::string_view version)
{
    if (version <= m_version) {
        return;
    }
    m_version = version;
    // While nothing has been streamed, the header is still at the front of the buffer and is
    // overwritten in place. The new text must therefore be as long as the old, three characters.
    // Once the header has gone, the catalog's /Version entry overrides it for readers.
    if (m_streamed == 0) {
        std::memcpy(m_out.data() + versionOffset, version.data(), version.size());
    } else {
        m_catalogVersion = version;
    }
}

// Starts an object at the current end of the file. Objects may be begun in any order of their
// numbers, but not inside one another: end() must come first.
void PdfFile::begin(int object)
{
    auto number = static_cast<std::size_t>(object);
    if (number >= m_offsets.size()) {
        // At least doubles the table, so that many pages cause few reallocations: number 5 in a
        // table of 5 entries grows it to 10. writeCrossReference() cuts off the surplus.
        m_offsets.resize(std::max(number + 1, 2 * m_offsets.size()));
    }
    // Counted from the start of the file, not of the buffer, which addPage() empties after
    // streaming.
    m_offsets[number] = written();
    appendInteger(m_out, number);
    m_out.append(" 0 obj\n");
}

void PdfFile::end()
{
    m_out.append("endobj\n");
}

// Writes `data` as it stands, so the caller compresses it beforehand and names the filter in
// `dictionary`. /Length counts only `data`; the line break before "endstream" is not part of it.
void PdfFile::stream(std::string_view dictionary, std::string_view data)
{
    m_out.append("<<").append(dictionary);
    if (!dictionary.empty()) {
        m_out.push_back(' ');
    }
    m_out.append("/Length ");
    appendInteger(m_out, data.size());
    m_out.append(">>\nstream\n").append(data).append("\nendstream\n");
}

// Gives the object number for this set of resources, reserving one the first time the set is seen.
// PageResources keeps its lists sorted and without duplicates, so pages naming the same things in
// a different order find the same entry. The dictionary itself is written by writeResources(),
// when the objects it points to are known.
int PdfFile::resourcesObject(const PageResources& resources)
{
    auto [known, added] = m_resourceObjects.try_emplace(resources, 0);
    if (added) {
        known->second = reserve();
    }
    return known->second;
}

// On a new file, a first page with a tail takes object 2 for its resources, 3 for the page, 4 for
// the body and 5 for the tail. A second page with the same resources and tail adds only 6 and 7.
Status PdfFile::addPage(std::string_view body, const PageResources& resources, int tail)
{
    int resourcesDictionary = resourcesObject(resources);
    int page = reserve();
    int content = reserve();
    int tailObject = 0;
    if (tail != noTail) {
        auto index = static_cast<std::size_t>(tail);
        // With two tails known, 1 (the last) and 2 (the next) are accepted, while 0 and 3 are not.
        // This keeps m_tailObjects free of gaps, so finish() can match it to its tails by index.
        PRICELIST_EXPECT(tail >= 0 && index <= m_tailObjects.size() && index + 1 >= m_tailObjects.size(),
                         "a page goes on in the last tail or the next");
        if (index == m_tailObjects.size()) {
            m_tailObjects.push_back(reserve());
        }
        tailObject = m_tailObjects[index];
    }
    begin(page);
    m_out.append("<</Type /Page /Parent 1 0 R /Resources ");
    appendReference(m_out, resourcesDictionary);
    m_out.append(" /Contents ");
    if (tail != noTail) {
        // An array of content streams is read as one, in this order: the body first, then the
        // tail.
        m_out.push_back('[');
        appendReference(m_out, content);
        m_out.push_back(' ');
        appendReference(m_out, tailObject);
        m_out.push_back(']');
    } else {
        appendReference(m_out, content);
    }
    m_out.append(">>\n");
    end();
    begin(content);
    stream("/Filter /FlateDecode", m_deflater.compress(body));
    end();
    m_pages.push_back(page);
    if (!status().ok()) {
        return status();
    }
    // Streaming happens only here, between whole objects, and not for every small page. Without a
    // sink the buffer simply keeps growing.
    if (m_sink == nullptr || m_out.size() < streamedPiece) {
        return Status::success();
    }
    // The size must be added before the buffer is cleared, or the offsets of all later objects
    // would be too small.
    m_streamed += m_out.size();
    Status streamed = m_sink->write(m_out.view());
    m_out.clear();
    return streamed;
}

// Lists the pages flat, in the order they were added. The /MediaBox stands here rather than on the
// pages, which inherit it, so all pages have the same size.
void PdfFile::writePageTree(double width, double height)
{
    begin(pageTreeObject);
    m_out.append("<</Type /Pages /Kids [");
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        if (i > 0) {
            m_out.push_back(' ');
        }
        appendReference(m_out, m_pages[i]);
    }
    m_out.append("] /Count ");
    appendInteger(m_out, m_pages.size());
    m_out.append(" /MediaBox [0 0 ");
    appendFixed(m_out, width, 2);
    m_out.push_back(' ');
    appendFixed(m_out, height, 2);
    m_out.append("]>>\n");
    end();
}

int PdfFile::writeFont(CoreFont font)
{
    int object = reserve();
    begin(object);
    m_out.append("<</Type /Font /Subtype /Type1 /BaseFont /");
    m_out.append(baseFontName(font));
    // The widths we lay out with, so that no reader's own metrics for the
    // font move a character: without them one reader spaced "\u20AC" wider.
    m_out.append(" /Encoding /WinAnsiEncoding /FirstChar ");
    appendInteger(m_out, firstCoreCode);
    m_out.append(" /LastChar 255 /Widths [");
    const FontWidths& widths = fontWidths(font);
    // Writes one width for each code from 32 to 255, 224 in all, as /FirstChar and /LastChar
    // promise. Code 255 is followed by the closing bracket instead of a space.
    for (std::size_t code = firstCoreCode; code < widths.size(); ++code) {
        appendInteger(m_out, widths[code]);
        m_out.push_back(code + 1 < widths.size() ? ' ' : ']');
    }
    m_out.append(">>\n");
    end();
    return object;
}

// Compresses `data` into an object of its own. `dictionary` holds further entries without a
// filter, since /FlateDecode is put in front of them.
int PdfFile::writeFlateStream(std::string_view dictionary, std::string_view data)
{
    int object = reserve();
    begin(object);
    std::string full = "/Filter /FlateDecode";
    if (!dictionary.empty()) {
        full.append(" ").append(dictionary);
    }
    stream(full, m_deflater.compress(data));
    end();
    return object;
}

// Writes the font program, its descriptor, the descendant CIDFont, the maps
// and the Type 0 font; returns the Type 0 font's object.
int PdfFile::writeEmbeddedFont(const EmbeddedFont& font)
{
    // /Length1 is the size of the font program before compression; stream() adds the compressed
    // size as /Length.
    std::string length = "/Length1 ";
    appendInteger(length, font.fontFile.size());
    int fontFile = writeFlateStream(length, font.fontFile);
    int cidToGid = writeFlateStream("", font.cidToGid);
    int toUnicode = writeFlateStream("", font.toUnicode);

    int descriptor = reserve();
    begin(descriptor);
    m_out.append("<</Type /FontDescriptor /FontName /").append(font.baseFont);
    m_out.append(" /Flags 4 /FontBBox [");
    std::string numbers;
    // appendIntegers() writes to a std::string only, so the numbers are built in a scratch string
    // that is cleared before each use. It also handles the minus sign a descent or box corner may
    // have.
    appendIntegers(numbers, {font.bbox[0], font.bbox[1], font.bbox[2], font.bbox[3]});
    m_out.append(numbers).append("] /ItalicAngle 0 /Ascent ");
    numbers.clear();
    appendIntegers(numbers, {font.ascent});
    m_out.append(numbers).append(" /Descent ");
    numbers.clear();
    appendIntegers(numbers, {font.descent});
    m_out.append(numbers).append(" /CapHeight ");
    numbers.clear();
    appendIntegers(numbers, {font.capHeight});
    m_out.append(numbers).append(" /StemV 80 /FontFile2 ");
    appendReference(m_out, fontFile);
    m_out.append(">>\n");
    end();

    int cidFont = reserve();
    begin(cidFont);
    m_out.append("<</Type /Font /Subtype /CIDFontType2 /BaseFont /").append(font.baseFont);
    m_out.append(" /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>> /FontDescriptor ");
    appendReference(m_out, descriptor);
    // /DW is the width of codes that the /W array leaves out. With Identity-H a code is itself the
    // CID, which /CIDToGIDMap then turns into a glyph of the subset.
    m_out.append(" /DW 1000 /W [").append(font.widths).append("] /CIDToGIDMap ");
    appendReference(m_out, cidToGid);
    m_out.append(">>\n");
    end();

    int object = reserve();
    begin(object);
    m_out.append("<</Type /Font /Subtype /Type0 /BaseFont /").append(font.baseFont);
    m_out.append(" /Encoding /Identity-H /DescendantFonts [");
    appendReference(m_out, cidFont);
    m_out.append("] /ToUnicode ");
    appendReference(m_out, toUnicode);
    m_out.append(">>\n");
    end();
    return object;
}

// Writes the image, its palette and its soft mask; returns the image's object.
int PdfFile::writeImage(const PdfImage& image)
{
    // 0 can mean "none" here and for the soft mask, because reserve() never returns it.
    int palette = 0;
    if (image.colorSpace == "Indexed") {
        palette = reserve();
        begin(palette);
        stream("", image.palette);
        end();
    }
    // The mask is an image too and goes through this same method. It has to be finished before the
    // image's own begin(), as objects cannot nest.
    int softMask = image.softMask ? writeImage(*image.softMask) : 0;

    std::string dictionary = "/Type /XObject /Subtype /Image /Width ";
    // A negative size would turn into a huge number in the unsigned cast, so it is written as 0.
    appendInteger(dictionary, static_cast<unsigned long long>(std::max(image.width, 0)));
    dictionary.append(" /Height ");
    appendInteger(dictionary, static_cast<unsigned long long>(std::max(image.height, 0)));
    if (palette != 0) {
        dictionary.append(" /ColorSpace [/Indexed /DeviceRGB ");
        // /Indexed wants the highest index, not the number of colours: a palette of 768 bytes has
        // 256 entries of three bytes and gives 255. An empty palette gives 0 instead of wrapping
        // around.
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
    int object = reserve();
    begin(object);
    // The data is already encoded as `filter` says, so it is not compressed again.
    stream(dictionary, image.data);
    end();
    return object;
}

// A form drawn over the whole page: its box clips nothing the page shows.
int PdfFile::writeForm(std::string_view content, double width, double height)
{
    std::string dictionary = "/Type /XObject /Subtype /Form /BBox [0 0 ";
    appendFixed(dictionary, width, 2);
    dictionary.push_back(' ');
    appendFixed(dictionary, height, 2);
    dictionary.append("] /Filter /FlateDecode");
    int object = reserve();
    begin(object);
    stream(dictionary, m_deflater.compress(content));
    end();
    return object;
}

// Writes the dictionaries whose numbers resourcesObject() gave out. The arguments hold object
// numbers by resource number, so this must follow the writing of all fonts, images and forms.
void PdfFile::writeResources(const std::vector<int>& fonts, const std::vector<int>& embeddedFonts,
                             const std::vector<int>& images, const std::vector<int>& forms)
{
    for (const auto& [named, object] : m_resourceObjects) {
        begin(object);
        m_out.append("<</ProcSet [/PDF /Text /ImageB /ImageC /ImageI] /Font <<");
        appendNamedReferences(m_out, "/F", named.fonts, fonts);
        appendNamedReferences(m_out, "/U", named.embeddedFonts, embeddedFonts);
        m_out.append(">>");
        // Images and forms share the /XObject dictionary, kept apart by their /I and /X prefixes.
        // It is left out when a page names neither.
        if (!named.images.empty() || !named.forms.empty()) {
            m_out.append(" /XObject <<");
            appendNamedReferences(m_out, "/I", named.images, images);
            appendNamedReferences(m_out, "/X", named.forms, forms);
            m_out.append(">>");
        }
        m_out.append(">>\n");
        end();
    }
}

int PdfFile::writeInformation(const FileResources& resources)
{
    int object = reserve();
    begin(object);
    m_out.append("<</Producer (").append(resources.producer).append(") /CreationDate (");
    m_out.append(resources.date).append(") /ModDate (").append(resources.date).append(")>>\n");
    end();
    return object;
}

int PdfFile::writeCatalog()
{
    int object = reserve();
    begin(object);
    m_out.append("<</Type /Catalog /Pages 1 0 R");
    if (!m_catalogVersion.empty()) {
        m_out.append(" /Version /").append(m_catalogVersion);
    }
    m_out.append(">>\n");
    end();
    return object;
}

// Must come last: an object begun after it would be missing from the table. Each entry has to be
// exactly 20 bytes, as readers find entries by multiplication. The header is 15 bytes long, so an
// object written first would get "0000000015 00000 n ".
void PdfFile::writeCrossReference(int root, int information)
{
    std::size_t start = written();
    // One more than the highest number, as entry 0, the head of the free list, counts too.
    auto size = static_cast<unsigned long long>(m_lastObject) + 1;
    m_out.append("xref\n0 ");
    appendInteger(m_out, size);
    m_out.append("\n0000000000 65535 f \n");
    // Drops the spare entries begin() made, and would fill in 0 for a number past the table's end.
    m_offsets.resize(size);
    for (std::size_t object = 1; object < size; ++object) {
        appendInteger(m_out, m_offsets[object], 10);
        m_out.append(" 00000 n \n");
    }
    m_out.append("trailer\n<</Size ");
    appendInteger(m_out, size);
    m_out.append(" /Root ");
    appendReference(m_out, root);
    m_out.append(" /Info ");
    appendReference(m_out, information);
    m_out.append(">>\nstartxref\n");
    appendInteger(m_out, start);
    m_out.append("\n%%EOF\n");
}

// Call once, after the last page: the buffer is moved out to the caller. When streaming, the
// caller still has to pass the returned bytes on, as nothing here goes to the sink.
ByteBuffer PdfFile::finish(const std::vector<std::string>& tails, const FileResources& resources,
                           double pageWidth, double pageHeight)
{
    PRICELIST_EXPECT(tails.size() == m_tailObjects.size(), "every tail a page named is given");
    for (std::size_t i = 0; i < m_tailObjects.size(); ++i) {
        begin(m_tailObjects[i]);
        stream("/Filter /FlateDecode", m_deflater.compress(tails[i]));
        end();
    }
    writePageTree(pageWidth, pageHeight);
    // Each list is filled in the order of `resources`, so that entry n - 1 holds the object of
    // resource number n, as appendNamedReferences() expects.
    std::vector<int> fonts;
    for (CoreFont font : resources.fonts) {
        fonts.push_back(writeFont(font));
    }
    std::vector<int> embeddedFonts;
    for (const EmbeddedFont& font : resources.embeddedFonts) {
        embeddedFonts.push_back(writeEmbeddedFont(font));
    }
    std::vector<int> images;
    for (const PdfImage* image : resources.images) {
        images.push_back(writeImage(*image));
    }
    std::vector<int> forms;
    for (const std::string& form : resources.forms) {
        forms.push_back(writeForm(form, pageWidth, pageHeight));
    }
    writeResources(fonts, embeddedFonts, images, forms);
    int information = writeInformation(resources);
    int catalog = writeCatalog();
    writeCrossReference(catalog, information);
    return std::move(m_out);
}

// std::tm counts years from 1900 and months from 0. For 5 March 2024, 09:07:03, tm_year is 124 and
// tm_mon is 2, which gives "D:20240305090703".
std::string pdfDate(const std::tm& local)
{
    std::string date = "D:";
    appendInteger(date, static_cast<unsigned long long>(local.tm_year + 1900), 4);
    for (int part : {local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec}) {
        appendInteger(date, static_cast<unsigned long long>(part), 2);
    }
    return date;
}

}  // namespace pricelist::pdf
