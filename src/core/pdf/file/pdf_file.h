#pragma once

#include <ctime>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/file/byte_buffer.h"
#include "pdf/file/deflate.h"
#include "pdf/file/page_resources.h"
#include "pdf/file/sink.h"
#include "pdf/fonts/core_fonts.h"
#include "pdf/images/image.h"
#include "status.h"

namespace pricelist::pdf {

// A TrueType font embedded as a subset and drawn with two-byte codes (a Type 0
// font with a CIDFontType2 descendant and the Identity-H encoding). A code
// stands for a glyph together with the characters it shows: the same glyph
// may have several codes, so that copying text gives each its own characters.
struct EmbeddedFont {
    std::string baseFont;   // with its subset tag, e.g. "ABCDEF+NotoSans-Regular"
    std::string fontFile;   // the subset font program
    std::string cidToGid;   // the glyph of each code in the subset, two bytes big-endian
    std::string widths;     // the /W array's contents
    std::string toUnicode;  // the CMap from codes to characters
    // Thousandths of the font size.
    int ascent = 0;
    int descent = 0;
    int capHeight = 0;
    int bbox[4] = {};
};

// What goes into the file once every page is in.
struct FileResources {
    std::vector<CoreFont> fonts;              // font resource /Fn is fonts[n - 1]
    std::vector<EmbeddedFont> embeddedFonts;  // font resource /Un is embeddedFonts[n - 1]
    std::vector<const PdfImage*> images;      // image resource /In is images[n - 1]
    std::vector<std::string> forms;           // form resource /Xn draws forms[n - 1]
    std::string_view producer;
    std::string date;  // "D:YYYYMMDDHHMMSS"
};

// The PDF file, built in memory as the pages complete so that a page's
// content is compressed while it is still in the cache and the document
// never holds all pages uncompressed. A page's content may come in two
// parts: the body, compressed at once, and a tail kept until the page count
// is known; the page then has both as its content streams, which a reader
// joins. A page may go on in the same tail as the page before it, never in
// an earlier one (PageCountTails shares them so): it names the last tail
// named or the next. Each page's resources dictionary lists what its
// content names and nothing else; pages that name the same share one. The
// page tree is object 1.
//
// The file is version 1.3 unless a feature raises it. Streamed to a sink, the
// finished objects go there whenever a few hundred kilobytes have gathered,
// so that not even the compressed file is held whole.
class PdfFile {
public:
    PdfFile();

    // From now on, what is written goes to `sink` as it gathers.
    void streamTo(Sink& sink) { m_sink = &sink; }
    // The file needs at least this version (e.g. "1.4" for soft masks): the
    // header says so, or the catalog once the header has gone to the sink.
    void raiseVersion(std::string_view version);

    // Adds a page with its content `body`, which names `resources`; with a
    // `tail` (0, 1, ...) the page's content goes on in that tail, which
    // finish() receives: the last tail named or the next. The tail names no
    // resource outside `resources`.
    // Fails when the content cannot be compressed or streaming to the sink
    // fails.
    static constexpr int noTail = -1;
    Status addPage(std::string_view body, const PageResources& resources, int tail = noTail);

    // Completes the file: `tails[n]` is the content of tail n that addPage
    // named. Gives what has not gone to the sink: the whole file when not
    // streaming; see status() for whether it is whole.
    ByteBuffer finish(const std::vector<std::string>& tails, const FileResources& resources, double pageWidth,
                      double pageHeight);
    // Success unless a stream could not be compressed; the file is then
    // incomplete.
    const Status& status() const { return m_deflater.status(); }

private:
    int reserve() { return ++m_lastObject; }
    void begin(int object);
    void end();
    void stream(std::string_view dictionary, std::string_view data);
    void writePageTree(double width, double height);
    int writeFont(CoreFont font);
    int writeEmbeddedFont(const EmbeddedFont& font);
    int writeFlateStream(std::string_view dictionary, std::string_view data);
    int writeImage(const PdfImage& image);
    int writeForm(std::string_view content, double width, double height);
    int resourcesObject(const PageResources& resources);
    void writeResources(const std::vector<int>& fonts, const std::vector<int>& embeddedFonts,
                        const std::vector<int>& images, const std::vector<int>& forms);
    int writeInformation(const FileResources& resources);
    int writeCatalog();
    void writeCrossReference(int root, int information);

    std::size_t written() const { return m_streamed + m_out.size(); }

    ByteBuffer m_out;
    Sink* m_sink = nullptr;
    std::size_t m_streamed = 0;  // bytes gone to the sink
    std::string m_version = "1.3";
    std::string m_catalogVersion;        // set when raised after the header went
    std::vector<std::size_t> m_offsets;  // by object number
    std::vector<int> m_pages;            // the pages' objects
    std::vector<int> m_tailObjects;      // by tail
    // The resources dictionary's object for each set of resources pages name.
    std::map<PageResources, int> m_resourceObjects;
    int m_lastObject = 1;
    Deflater m_deflater;
};

// The document information date form: "D:" and the local time as
// YYYYMMDDHHMMSS, without a time zone.
std::string pdfDate(const std::tm& local);

}  // namespace pricelist::pdf
