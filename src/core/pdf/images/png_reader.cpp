/*
 * Turns the bytes of a PNG into a PdfImage, keeping the compressed data as it stands where the PDF
 * can carry it. Control runs from readPng through readChunks, which gathers header, palette,
 * transparency and image data, to one of three builders chosen by colour type: opaque, alpha or
 * palette. Each builder runs the image data through decodeRows, which inflates it into a
 * RowDecoder, so a picture is returned only after its last row has been decoded. The later
 * arithmetic and casts rely on checkHeader having passed first, since it bounds the size and the
 * bit depth.
 */
#include "pdf/images/image_readers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pdf/images/image_size.h"
#include "pdf/images/zlib_stream.h"

namespace pricelist::pdf {

namespace {

constexpr std::string_view pngSignature{"\x89PNG\r\n\x1a\n", 8};

// The values are PNG's own colour type codes, compared directly with the header byte; 1 and 5 do
// not exist, and checkHeader refuses them.
enum ColorType { gray = 0, rgb = 2, indexed = 3, grayAlpha = 4, rgbAlpha = 6 };

// Once readHeader has succeeded, bitDepth is 1, 2, 4 or 8, neither dimension is zero and width
// times height is at most maxImagePixels.
struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int compression = 0;
    int filter = 0;
    int interlace = 0;
};

// What the reader keeps of a PNG file: the header, the palette and
// transparency chunks, and the concatenated IDAT data.
struct PngChunks {
    PngHeader header;
    // Raw RGB triplets; the length is checked only in paletteImage.
    std::string palette;
    // The meaning depends on the colour type: 16-bit samples for grey and RGB (see colorKey), one
    // alpha byte per entry for a palette image (see paletteAlpha).
    std::string transparency;
    // One zlib stream, which PNG allows to be cut at any byte into several IDAT chunks; the pieces
    // only make sense joined in file order.
    std::string data;
};

// Walks a byte buffer front to back; every read is checked against its end.
class ByteReader {
public:
    // Holds a view, not a copy: the buffer must outlive the reader and every piece taken from it.
    explicit ByteReader(std::string_view bytes) : m_bytes(bytes) {}

    // Gives the next `count` bytes and moves past them, or gives nothing and stays where it is.
    // The count is compared with what is left before anything is cut, so a chunk length near 2^32
    // simply fails.
    std::optional<std::string_view> take(std::size_t count)
    {
        if (count > m_bytes.size()) {
            return std::nullopt;
        }
        std::string_view taken = m_bytes.substr(0, count);
        m_bytes.remove_prefix(count);
        return taken;
    }

    std::optional<std::uint32_t> takeU32()
    {
        auto bytes = take(4);
        if (!bytes) {
            return std::nullopt;
        }
        return bigEndian(*bytes);
    }

    // Needs at least four bytes. For example 00 00 01 2C gives 300.
    static std::uint32_t bigEndian(std::string_view four)
    {
        std::uint32_t value = 0;
        for (char byte : four.substr(0, 4)) {
            // Without the cast a byte of 0x80 or more could be sign-extended and overwrite the
            // higher bits.
            value = (value << 8) | static_cast<unsigned char>(byte);
        }
        return value;
    }

private:
    std::string_view m_bytes;
};

const Error unexpectedEnd{"unexpected end of PNG buffer"};

// An indexed pixel is a single palette index, so it counts as one channel and shares the default
// with grey.
int channelCount(int colorType)
{
    switch (colorType) {
    case rgb:
        return 3;
    case grayAlpha:
        return 2;
    case rgbAlpha:
        return 4;
    default:
        return 1;
    }
}

// Only grey and palette images may pack several pixels into a byte; the other types must have 8
// bits, which lets alphaImage treat each byte as one sample.
bool validBitDepth(int colorType, int bitDepth)
{
    if (colorType == gray || colorType == indexed) {
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    }
    return bitDepth == 8;
}

// The header checks; a header with several faults gets the first message.
Status checkHeader(const PngHeader& header)
{
    // Comes before validBitDepth, which would refuse 16 bits too, but with a less telling message.
    if (header.bitDepth > 8) {
        return Error{"16-bit depth not supported in PNG file"};
    }
    const int type = header.colorType;
    if (type != gray && type != rgb && type != indexed && type != grayAlpha && type != rgbAlpha) {
        return Error{"unknown color type in PNG buffer: " + std::to_string(type)};
    }
    if (header.compression != 0) {
        return Error{"unknown compression method in PNG buffer"};
    }
    if (header.filter != 0) {
        return Error{"unknown filter method in PNG buffer"};
    }
    if (header.interlace != 0) {
        return Error{"interlacing not supported in PNG buffer"};
    }
    if (!validBitDepth(type, header.bitDepth)) {
        return Error{"invalid bit depth in PNG buffer: " + std::to_string(header.bitDepth)};
    }
    // Bounds both dimensions by 2^26, so the casts to int in baseImage and the products in
    // rowBytes cannot overflow.
    if (auto error = checkImageSize(header.width, header.height, "PNG")) {
        return *error;
    }
    return Status::success();
}

// Expects the reader just past the signature and leaves it at the next chunk's length. IHDR has to
// come first with exactly 13 bytes of body.
Result<PngHeader> readHeader(ByteReader& reader)
{
    auto length = reader.takeU32();
    auto type = reader.take(4);
    if (!length || !type || *type != "IHDR" || *length != 13) {
        return Error{"incorrect PNG buffer"};
    }
    auto fields = reader.take(13);
    // The four bytes after the body are the chunk's CRC, taken only to step over them.
    if (!fields || !reader.take(4)) {
        return unexpectedEnd;
    }
    auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>((*fields)[i]); };
    PngHeader header;
    header.width = ByteReader::bigEndian(fields->substr(0, 4));
    header.height = ByteReader::bigEndian(fields->substr(4, 4));
    header.bitDepth = byteAt(8);
    header.colorType = byteAt(9);
    header.compression = byteAt(10);
    header.filter = byteAt(11);
    header.interlace = byteAt(12);
    if (Status status = checkHeader(header); !status) {
        return Error{status.message()};
    }
    return header;
}

// Reads the chunks after the header up to IEND. CRCs are not checked: the
// image data carries zlib's own checksum, which is verified when inflating.
Result<PngChunks> readChunks(std::string_view bytes)
{
    if (bytes.size() < pngSignature.size() || bytes.substr(0, pngSignature.size()) != pngSignature) {
        return Error{"not a PNG buffer"};
    }
    ByteReader reader(bytes.substr(pngSignature.size()));
    auto header = readHeader(reader);
    if (!header) {
        return Error{header.message()};
    }
    PngChunks chunks;
    chunks.header = *header;
    for (;;) {
        auto length = reader.takeU32();
        auto type = reader.take(4);
        if (!length || !type) {
            return unexpectedEnd;
        }
        auto body = reader.take(*length);
        if (!body || !reader.take(4)) {
            return unexpectedEnd;
        }
        // Tested after the body and CRC were taken, so a file cut inside IEND still fails.
        // Whatever follows IEND is not looked at.
        if (*type == "IEND") {
            break;
        }
        // A repeated PLTE or tRNS replaces the earlier one, while IDAT bodies add up. Chunks of
        // other types are skipped.
        if (*type == "PLTE") {
            chunks.palette = *body;
        } else if (*type == "tRNS") {
            chunks.transparency = *body;
        } else if (*type == "IDAT") {
            chunks.data.append(*body);
        }
    }
    return chunks;
}

std::size_t bitsPerPixel(const PngHeader& header)
{
    return static_cast<std::size_t>(channelCount(header.colorType)) *
           static_cast<std::size_t>(header.bitDepth);
}

// Bytes of one row without its leading filter byte, rounded up because each row starts on a byte:
// 30 pixels of 1 bit take (30 + 7) / 8 = 4 bytes.
std::size_t rowBytes(const PngHeader& header)
{
    return (static_cast<std::size_t>(header.width) * bitsPerPixel(header) + 7) / 8;
}

// PNG's Paeth predictor: the neighbour nearest to left + up - upLeft. With 10, 20 and 12 the
// estimate is 18, the distances are 8, 2 and 6, and the result is 20. Ties go to left, then up;
// another order would decode different bytes than the encoder stored.
int paeth(int left, int up, int upLeft)
{
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) {
        return left;
    }
    return toUp <= toUpLeft ? up : upLeft;
}

// Takes the inflated image data in pieces of any size, undoes each row's
// filter and hands the row on. Data after the last row is ignored, as PNG
// decoders do. Buffers grow with the data actually inflated, never with the
// size the header claims.
class RowDecoder {
public:
    using RowSink = std::function<void(const std::vector<unsigned char>&)>;

    // The filters look back by whole bytes. Where a pixel is smaller than a byte, the left
    // neighbour is the previous byte, hence the minimum of 1.
    RowDecoder(const PngHeader& header, RowSink onRow)
        : m_rowBytes(rowBytes(header)), m_pixelBytes(std::max<std::size_t>(1, bitsPerPixel(header) / 8)),
          m_rowsLeft(header.height), m_onRow(std::move(onRow))
    {
    }

    // Keeps its place in m_filter and m_current between calls, so a piece may end anywhere. With
    // 4-byte rows, a first piece of 3 bytes brings the filter byte and two row bytes; the next
    // piece's first two bytes finish the row.
    Status feed(std::string_view piece)
    {
        for (std::size_t i = 0; i < piece.size() && m_rowsLeft > 0;) {
            // No filter set means that a new row starts, and its first byte is the filter type
            // rather than pixel data.
            if (!m_filter) {
                m_filter = static_cast<unsigned char>(piece[i++]);
                if (*m_filter > 4) {
                    return Error{"invalid row filter in PNG buffer: " + std::to_string(*m_filter)};
                }
                continue;
            }
            // Takes no more than the current row still lacks, so the next row's filter byte is
            // never copied as a sample.
            const std::size_t count = std::min(piece.size() - i, m_rowBytes - m_current.size());
            m_current.insert(m_current.end(), piece.begin() + i, piece.begin() + i + count);
            i += count;
            if (m_current.size() == m_rowBytes) {
                finishRow();
            }
        }
        return Status::success();
    }

    bool complete() const { return m_rowsLeft == 0; }

private:
    // The order matters: unfilter needs m_previous to be still the row above, and the sink must
    // see the row before the swap. The sink's reference is good only during the call, because the
    // buffers are reused.
    void finishRow()
    {
        unfilter(*m_filter);
        m_onRow(m_current);
        m_previous.swap(m_current);
        m_current.clear();
        m_filter.reset();
        --m_rowsLeft;
    }

    // Works in place from left to right, so the bytes to the left are already decoded when they
    // serve as predictors. Type 0 falls to the default and adds nothing.
    void unfilter(unsigned char filter)
    {
        for (std::size_t x = 0; x < m_rowBytes; ++x) {
            const int left = x >= m_pixelBytes ? m_current[x - m_pixelBytes] : 0;
            const int up = above(x);
            const int upLeft = x >= m_pixelBytes ? above(x - m_pixelBytes) : 0;
            int predicted = 0;
            switch (filter) {
            case 1:
                predicted = left;
                break;
            case 2:
                predicted = up;
                break;
            case 3:
                // The sum is formed as int, so it can reach 510 without losing its top bit before
                // it is halved.
                predicted = (left + up) / 2;
                break;
            case 4:
                predicted = paeth(left, up, upLeft);
                break;
            default:
                break;
            }
            // PNG filters count modulo 256, and the cast does the wrapping: 200 + 100 is stored as
            // 44.
            m_current[x] = static_cast<unsigned char>(m_current[x] + predicted);
        }
    }

    // The row above the first one counts as zeros.
    int above(std::size_t x) const { return m_previous.empty() ? 0 : m_previous[x]; }

    std::size_t m_rowBytes;
    std::size_t m_pixelBytes;
    std::uint32_t m_rowsLeft;
    // Filter type of the row being collected; empty between rows.
    std::optional<unsigned char> m_filter;
    // Row bytes collected so far, still filtered until finishRow runs.
    std::vector<unsigned char> m_current;
    // The last decoded row; empty only until the first row is done.
    std::vector<unsigned char> m_previous;
    RowSink m_onRow;
};

// Inflates and un-filters the whole image, handing each row to `onRow`. Also
// run when the data is embedded as it is, so that a damaged stream is refused
// here rather than drawn as garbage by the PDF reader.
Status decodeRows(const PngChunks& chunks, RowDecoder::RowSink onRow)
{
    RowDecoder decoder(chunks.header, std::move(onRow));
    const std::string_view incomplete = "incomplete image data in PNG buffer";
    Status status = inflateStream(
        chunks.data, [&](std::string_view piece) { return decoder.feed(piece); }, incomplete);
    if (!status) {
        return status;
    }
    // A stream can inflate without an error and still hold fewer rows than the header promises.
    if (!decoder.complete()) {
        return Error{std::string(incomplete)};
    }
    return Status::success();
}

// Describes data that still has PNG's filter byte before each row, which is what predictor 15
// tells the PDF reader to undo. It belongs only to an image whose data is the untouched IDAT
// stream.
std::string predictorParms(const PngHeader& header, int colors)
{
    return "/Predictor 15 /Colors " + std::to_string(colors) + " /BitsPerComponent " +
           std::to_string(header.bitDepth) + " /Columns " + std::to_string(header.width);
}

// Takes over the PNG's bit depth; a caller that repacks the samples to whole bytes must set 8
// itself.
PdfImage baseImage(const PngHeader& header)
{
    PdfImage image;
    image.width = static_cast<int>(header.width);
    image.height = static_cast<int>(header.height);
    image.bitsPerComponent = header.bitDepth;
    image.filter = "FlateDecode";
    return image;
}

// Builds a soft mask from one byte per pixel, row after row without filter bytes; decodeParms
// therefore stays empty.
Result<std::unique_ptr<PdfImage>> grayImage(const PngHeader& header, std::string_view samples)
{
    auto compressed = deflateBytes(samples);
    if (!compressed) {
        return Error{compressed.message()};
    }
    auto image = std::make_unique<PdfImage>(baseImage(header));
    image->colorSpace = "DeviceGray";
    // The header may belong to a palette image of 1, 2 or 4 bits, but the samples here are bytes.
    image->bitsPerComponent = 8;
    image->data = std::move(*compressed);
    return image;
}

// A tRNS colour of a grey or RGB image: one 16-bit sample per channel. A
// sample the bit depth cannot hold never matches a pixel, so it masks nothing.
std::vector<int> colorKey(const PngChunks& chunks)
{
    const auto channels = static_cast<std::size_t>(channelCount(chunks.header.colorType));
    const std::string& trns = chunks.transparency;
    // Covers a missing tRNS chunk as well as one that is too short; an empty key means that
    // nothing is masked.
    if (trns.size() < 2 * channels) {
        return {};
    }
    std::vector<int> key;
    const int maxSample = (1 << chunks.header.bitDepth) - 1;
    for (std::size_t c = 0; c < channels; ++c) {
        const int sample =
            (static_cast<unsigned char>(trns[2 * c]) << 8) | static_cast<unsigned char>(trns[2 * c + 1]);
        if (sample > maxSample) {
            return {};
        }
        // /Mask wants a lowest and a highest value per channel, and a single colour has both
        // equal: an RGB key of 255, 0, 16 becomes 255 255 0 0 16 16.
        key.push_back(sample);
        key.push_back(sample);
    }
    return key;
}

// Each sample of a one-channel image of fewer than 8 bits as a byte of its
// own: grey levels stretched to 0-255, palette indexes as they are.
Result<std::string> unpackedSamples(const PngChunks& chunks, bool stretch)
{
    const PngHeader& header = chunks.header;
    const auto depth = static_cast<std::size_t>(header.bitDepth);
    const unsigned mask = (1u << depth) - 1;
    std::string samples;
    Status status = decodeRows(chunks, [&](const std::vector<unsigned char>& row) {
        // Counting pixels rather than bytes leaves out the padding bits at the end of a row.
        for (std::uint32_t x = 0; x < header.width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * depth;
            // The leftmost pixel sits in the highest bits. At depth 2, pixel 5 starts at bit 10,
            // so it is row[1] shifted right by 8 - 2 - 2 = 4. At depth 8 the shift is 0, so 8-bit
            // palette indexes pass through unchanged.
            const unsigned sample = static_cast<unsigned>(row[bit / 8] >> (8 - depth - bit % 8)) & mask;
            // The largest sample maps to 255: at depth 4, 5 becomes 5 * 255 / 15 = 85.
            samples.push_back(static_cast<char>(stretch ? sample * 255 / mask : sample));
        }
    });
    if (!status) {
        return Error{status.message()};
    }
    return samples;
}

// MuPDF paints the pixels a colour key masks out when the image has fewer
// than 8 bits per sample, so a grey or palette image with a colour key goes
// in with 8: its samples unpacked (and grey levels and the key stretched).
Status widenForColorKey(const PngChunks& chunks, PdfImage& image, bool stretch)
{
    Result<std::string> samples = unpackedSamples(chunks, stretch);
    if (!samples) {
        return Error{samples.message()};
    }
    Result<std::string> compressed = deflateBytes(*samples);
    if (!compressed) {
        return Error{compressed.message()};
    }
    const int top = (1 << chunks.header.bitDepth) - 1;
    for (int& bound : image.colorKeyMask) {
        // Must be the same formula as for the pixels in unpackedSamples, or the key would no
        // longer match them: at depth 2, key 2 and pixel 2 both become 170.
        bound = stretch ? bound * 255 / top : bound;
    }
    image.bitsPerComponent = 8;
    // The new data has no filter bytes; with the predictor entry left in, a PDF reader would take
    // samples for filter types.
    image.decodeParms.clear();
    image.data = std::move(*compressed);
    return Status::success();
}

Result<PdfImage> opaqueImage(const PngChunks& chunks)
{
    const PngHeader& header = chunks.header;
    PdfImage image = baseImage(header);
    image.colorSpace = header.colorType == rgb ? "DeviceRGB" : "DeviceGray";
    image.decodeParms = predictorParms(header, channelCount(header.colorType));
    image.colorKeyMask = colorKey(chunks);
    image.data = chunks.data;
    // RGB always has 8 bits here, so only grey is widened, and its levels need stretching.
    // Otherwise the rows are decoded just to prove the stream whole, and the original data is
    // embedded.
    Status status = !image.colorKeyMask.empty() && header.bitDepth < 8
                        ? widenForColorKey(chunks, image, true)
                        : decodeRows(chunks, [](const std::vector<unsigned char>&) {});
    if (!status) {
        return Error{status.message()};
    }
    return image;
}

// Splits grey+alpha or RGBA pixels into colour and alpha, compressed afresh.
Result<PdfImage> alphaImage(const PngChunks& chunks)
{
    const PngHeader& header = chunks.header;
    const std::size_t channels = static_cast<std::size_t>(channelCount(header.colorType));
    std::string color;
    std::string alpha;
    Status status = decodeRows(chunks, [&](const std::vector<unsigned char>& row) {
        // The alpha sample comes last in each pixel: 10 20 30 128 adds 10 20 30 to the colour and
        // 128 to the alpha.
        for (std::size_t x = 0; x + channels <= row.size(); x += channels) {
            color.append(reinterpret_cast<const char*>(&row[x]), channels - 1);
            alpha.push_back(static_cast<char>(row[x + channels - 1]));
        }
    });
    if (!status) {
        return Error{status.message()};
    }
    auto compressed = deflateBytes(color);
    auto mask = grayImage(header, alpha);
    if (!compressed || !mask) {
        return Error{!compressed ? compressed.message() : mask.message()};
    }
    // No decodeParms are set, since the colour data was compressed again without row filters.
    PdfImage image = baseImage(header);
    image.colorSpace = header.colorType == rgbAlpha ? "DeviceRGB" : "DeviceGray";
    image.data = std::move(*compressed);
    image.softMask = std::move(*mask);
    return image;
}

// Alpha of each palette entry; entries past the tRNS chunk are opaque.
std::vector<unsigned char> paletteAlpha(const PngChunks& chunks)
{
    const std::size_t entries = chunks.palette.size() / 3;
    std::vector<unsigned char> alpha(entries, 255);
    // Stops at the shorter of the two, so surplus tRNS bytes are ignored. Four entries with tRNS
    // bytes 0 and 128 give 0, 128, 255, 255.
    for (std::size_t i = 0; i < entries && i < chunks.transparency.size(); ++i) {
        alpha[i] = static_cast<unsigned char>(chunks.transparency[i]);
    }
    return alpha;
}

// Fully transparent entries that form one run of indexes can be a colour-key
// mask (an indexed image has one component, so one range); anything else,
// partial transparency included, needs a soft mask.
std::optional<std::vector<int>> paletteKey(const std::vector<unsigned char>& alpha)
{
    int first = -1;
    int last = -1;
    int transparent = 0;
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        if (alpha[i] != 0 && alpha[i] != 255) {
            return std::nullopt;
        }
        if (alpha[i] == 0) {
            first = first < 0 ? static_cast<int>(i) : first;
            last = static_cast<int>(i);
            ++transparent;
        }
    }
    if (transparent == 0) {
        return std::vector<int>{};
    }
    // A gap makes the span longer than the count: for 0 255 0 the span is 3 but only 2 entries are
    // transparent, and a range would hide the opaque one between them.
    if (last - first + 1 != transparent) {
        return std::nullopt;
    }
    return std::vector<int>{first, last};
}

Result<std::unique_ptr<PdfImage>> paletteSoftMask(const PngChunks& chunks,
                                                  const std::vector<unsigned char>& alpha)
{
    Result<std::string> indexes = unpackedSamples(chunks, false);
    if (!indexes) {
        return Error{indexes.message()};
    }
    std::string samples;
    samples.reserve(indexes->size());
    for (char index : *indexes) {
        const auto entry = static_cast<unsigned char>(index);
        // An index beyond the palette has no alpha of its own and counts as opaque.
        samples.push_back(static_cast<char>(entry < alpha.size() ? alpha[entry] : 255));
    }
    return grayImage(chunks.header, samples);
}

Result<PdfImage> paletteImage(const PngChunks& chunks)
{
    // The empty palette was already refused in readPng; 256 entries is all that an 8-bit index can
    // address.
    if (chunks.palette.size() % 3 != 0 || chunks.palette.size() > 3 * 256) {
        return Error{"invalid palette in PNG buffer"};
    }
    const std::vector<unsigned char> alpha = paletteAlpha(chunks);
    const std::optional<std::vector<int>> key = paletteKey(alpha);
    PdfImage image = baseImage(chunks.header);
    image.colorSpace = "Indexed";
    image.palette = chunks.palette;
    image.decodeParms = predictorParms(chunks.header, 1);
    image.colorKeyMask = key.value_or(std::vector<int>{});
    image.data = chunks.data;
    Status status = Status::success();
    // Making the soft mask decodes every row, so this branch needs no separate check of the data.
    // The indexes themselves stay in the original stream, with their predictor entry.
    if (!key) {
        auto mask = paletteSoftMask(chunks, alpha);
        if (!mask) {
            return Error{mask.message()};
        }
        image.softMask = std::move(*mask);
    } else if (!key->empty() && chunks.header.bitDepth < 8) {
        // Not stretched: a changed index would point at another palette entry.
        status = widenForColorKey(chunks, image, false);
    } else {
        status = decodeRows(chunks, [](const std::vector<unsigned char>&) {});
    }
    if (!status) {
        return Error{status.message()};
    }
    return image;
}

}  // namespace

Result<PdfImage> readPng(std::string_view bytes)
{
    auto chunks = readChunks(bytes);
    if (!chunks) {
        return Error{chunks.message()};
    }
    if (chunks->header.colorType == indexed && chunks->palette.empty()) {
        return Error{"missing palette in PNG buffer"};
    }
    // Checked here so that a file without IDAT data gets its own message instead of the one for an
    // incomplete stream.
    if (chunks->data.empty()) {
        return Error{"missing image data in PNG buffer"};
    }
    if (chunks->header.colorType == indexed) {
        return paletteImage(*chunks);
    }
    if (chunks->header.colorType == grayAlpha || chunks->header.colorType == rgbAlpha) {
        return alphaImage(*chunks);
    }
    // Only grey and RGB are left, because checkHeader refused unknown colour types. A PLTE chunk
    // in such a file has no effect.
    return opaqueImage(*chunks);
}

}  // namespace pricelist::pdf
