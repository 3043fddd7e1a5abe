/*
 * Reads the first image of a GIF held in memory and turns it into an indexed PdfImage with
 * deflated pixels. readGif() walks the file's records through giflib, which pulls its bytes from
 * readFromMemory(). Extensions before the image may set the transparent index, which readGif()
 * keeps and hands to readFrame(). The first image ends the walk, so later frames of an animation
 * are not read.
 */
#include "pdf/images/image_readers.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gif_lib.h>

#include "pdf/images/image_size.h"
#include "pdf/images/zlib_stream.h"

namespace pricelist::pdf {

namespace {

struct MemorySource {
    std::string_view bytes;
};

// giflib's read callback. It takes bytes off the front of the view, so the view itself is the read
// position. At the end it returns fewer than asked, down to 0, which giflib treats as a failed
// read.
int readFromMemory(GifFileType* gif, GifByteType* buffer, int count)
{
    auto* source = static_cast<MemorySource*>(gif->UserData);
    const std::size_t taken = std::min(source->bytes.size(), static_cast<std::size_t>(std::max(count, 0)));
    std::memcpy(buffer, source->bytes.data(), taken);
    source->bytes.remove_prefix(taken);
    return static_cast<int>(taken);
}

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

Error gifError(int code)
{
    // giflib gives null for codes it does not know.
    const char* message = GifErrorString(code);
    return Error{message ? message : "unknown GIF error " + std::to_string(code)};
}

// Reads one extension record to its end; a graphics control block sets the
// transparent index of the image that follows.
Status readExtension(GifFileType* gif, int& transparentIndex)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
        return gifError(gif->Error);
    }
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
        GraphicsControlBlock control;
        // block[0] is the length of the block and its data starts at block + 1. A control block
        // without transparency sets the index back to none.
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
            transparentIndex = control.TransparentColor;
        }
    }
    // The remaining sub-blocks must be read even if unused, or the next record type would be taken
    // from the middle of this extension.
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
            return gifError(gif->Error);
        }
    }
    return Status::success();
}

// The order in which an interlaced image stores its rows: four passes.
std::vector<int> rowOrder(int height, bool interlaced)
{
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) {
            order.push_back(y);
        }
        return order;
    }
    // For 10 rows the passes give 0 8, then 4, then 2 6, then 1 3 5 7 9.
    constexpr int start[] = {0, 4, 2, 1};
    constexpr int step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = start[pass]; y < height; y += step[pass]) {
            order.push_back(y);
        }
    }
    return order;
}

Result<PdfImage> readFrame(GifFileType* gif, int transparentIndex)
{
    if (DGifGetImageDesc(gif) == GIF_ERROR) {
        return gifError(gif->Error);
    }
    const GifImageDesc& frame = gif->Image;
    if (auto error = checkImageSize(static_cast<std::uint64_t>(std::max(frame.Width, 0)),
                                    static_cast<std::uint64_t>(std::max(frame.Height, 0)), "GIF")) {
        return *error;
    }
    // A frame's own colour map takes precedence over the one for the whole file. Both belong to
    // `gif`, so the colours are copied before it is closed.
    const ColorMapObject* colors = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (colors == nullptr || colors->ColorCount <= 0 || colors->Colors == nullptr) {
        return Error{"missing color map in GIF buffer"};
    }
    const int colorCount = std::min(colors->ColorCount, 256);

    // The buffer grows with the rows decoded, so that a header claiming a
    // large frame over a few bytes of data costs little more than those bytes.
    const std::size_t width = static_cast<std::size_t>(frame.Width);
    std::string pixels;
    for (int y : rowOrder(frame.Height, frame.Interlace)) {
        const std::size_t start = static_cast<std::size_t>(y) * width;
        // Interlaced rows arrive out of order. At width 10, row 8 grows the buffer to 90 bytes,
        // and row 4 then fits inside it. Growing may move the buffer, so its address is taken anew
        // for each row.
        if (pixels.size() < start + width) {
            pixels.resize(start + width);
        }
        if (DGifGetLine(gif, reinterpret_cast<GifPixelType*>(pixels.data() + start), frame.Width) ==
            GIF_ERROR) {
            return gifError(gif->Error);
        }
    }
    // An index past the colour map has no colour; show the last entry rather
    // than leave it to each PDF reader.
    for (char& pixel : pixels) {
        pixel = static_cast<char>(std::min<int>(static_cast<unsigned char>(pixel), colorCount - 1));
    }
    auto compressed = deflateBytes(pixels);
    if (!compressed) {
        return Error{compressed.message()};
    }

    PdfImage image;
    image.width = frame.Width;
    image.height = frame.Height;
    image.colorSpace = "Indexed";
    image.bitsPerComponent = 8;
    image.filter = "FlateDecode";
    // Three bytes per colour, the layout PdfFile::writeImage() counts on when it derives the
    // highest index.
    for (int i = 0; i < colorCount; ++i) {
        const GifColorType& color = colors->Colors[i];
        image.palette += static_cast<char>(color.Red);
        image.palette += static_cast<char>(color.Green);
        image.palette += static_cast<char>(color.Blue);
    }
    // The mask is a range from lowest to highest index, here one index twice. An index beyond the
    // map gets no mask, since no pixel holds it after the clamping above.
    if (transparentIndex >= 0 && transparentIndex < colorCount) {
        image.colorKeyMask = {transparentIndex, transparentIndex};
    }
    image.data = std::move(*compressed);
    return image;
}

}  // namespace

Result<PdfImage> readGif(std::string_view bytes)
{
    // Declared before the handle so that it outlives it: giflib keeps a pointer to it.
    MemorySource source{bytes};
    int openError = 0;
    GifHandle gif(DGifOpen(&source, readFromMemory, &openError));
    if (!gif) {
        return gifError(openError);
    }
    // Lives outside the loop because the control block and its image are separate records.
    int transparentIndex = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) {
            return gifError(gif->Error);
        }
        if (record == IMAGE_DESC_RECORD_TYPE) {
            return readFrame(gif.get(), transparentIndex);
        }
        if (record == TERMINATE_RECORD_TYPE) {
            return Error{"no image in GIF buffer"};
        }
        if (record == EXTENSION_RECORD_TYPE) {
            if (Status status = readExtension(gif.get(), transparentIndex); !status) {
                return Error{status.message()};
            }
        }
    }
}

}  // namespace pricelist::pdf
