#include "pdf/images/image_readers.h"

#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>

#include <jpeglib.h>
// The message codes, after the types they refer to.
#include <jerror.h>

#include "pdf/images/image_size.h"

namespace pricelist::pdf {

namespace {

// libjpeg may hold this much for a progressive picture's coefficients; more
// fails with its own "insufficient memory" message instead of swapping.
constexpr long maxDecoderMemory = 256L * 1024 * 1024;

// What the C-style decoding pass found out; trivially destructible, so that
// libjpeg's errors can longjmp out of the pass without skipping a destructor.
struct JpegFacts {
    unsigned width = 0;
    unsigned height = 0;
    int components = 0;
    J_COLOR_SPACE colorSpace = JCS_UNKNOWN;
    bool adobeMarker = false;
    char message[JMSG_LENGTH_MAX] = {};
};

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    JpegFacts* facts;
};

[[noreturn]] void stopDecoding(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->facts->message);
    std::longjmp(errors->jump, 1);
}

// Warnings that leave the picture intact; every other warning means the data
// is damaged or cut short, and the logo is refused with libjpeg's message.
bool harmlessWarning(int code)
{
    return code == JWRN_EXTRANEOUS_DATA || code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM ||
           code == JWRN_BOGUS_ICC;
}

void onMessage(j_common_ptr cinfo, int level)
{
    if (level < 0 && !harmlessWarning(cinfo->err->msg_code)) {
        stopDecoding(cinfo);
    }
}

bool supportedColorSpace(J_COLOR_SPACE space)
{
    return space == JCS_GRAYSCALE || space == JCS_YCbCr || space == JCS_CMYK;
}

// Reads the header and, for a picture the PDF can carry, decodes every line
// into a scratch line: the only way to know that the data is complete and
// readable. Returns false with libjpeg's message when it is not.
bool inspectJpeg(const unsigned char* data, unsigned long size, JpegFacts* facts)
{
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = stopDecoding;
    errors.base.emit_message = onMessage;
    errors.facts = facts;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = maxDecoderMemory;
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    facts->width = cinfo.image_width;
    facts->height = cinfo.image_height;
    facts->components = cinfo.num_components;
    facts->colorSpace = cinfo.jpeg_color_space;
    facts->adobeMarker = cinfo.saw_Adobe_marker;
    const std::uint64_t pixels = std::uint64_t{cinfo.image_width} * cinfo.image_height;
    if (!supportedColorSpace(cinfo.jpeg_color_space) || pixels > maxImagePixels) {
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    // Only completeness matters, not looks: skip colour conversion and use
    // the fastest transform.
    cinfo.out_color_space = cinfo.jpeg_color_space;
    cinfo.dct_method = JDCT_IFAST;
    cinfo.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&cinfo);
    JSAMPARRAY line =
        (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                   cinfo.output_width * static_cast<JDIMENSION>(cinfo.output_components), 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        jpeg_read_scanlines(&cinfo, line, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

std::string colorSpaceName(J_COLOR_SPACE space)
{
    switch (space) {
    case JCS_GRAYSCALE:
        return "Gray";
    case JCS_RGB:
        return "RGB";
    case JCS_YCbCr:
        return "YCbCr";
    case JCS_CMYK:
        return "CMYK";
    case JCS_YCCK:
        return "YCCK";
    default:
        return "unknown";
    }
}

}  // namespace

Result<PdfImage> readJpeg(std::string_view bytes)
{
    if constexpr (sizeof(std::size_t) > sizeof(unsigned long)) {
        if (bytes.size() > ULONG_MAX) {
            return Error{"image too large in JPEG buffer"};
        }
    }
    JpegFacts facts;
    if (!inspectJpeg(reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<unsigned long>(bytes.size()), &facts)) {
        return Error{facts.message};
    }
    if (!supportedColorSpace(facts.colorSpace)) {
        return Error{"image JPEG buffer has unsupported color space (" + colorSpaceName(facts.colorSpace) +
                     ")"};
    }
    if (auto error = checkImageSize(facts.width, facts.height, "JPEG")) {
        return *error;
    }
    PdfImage image;
    image.width = static_cast<int>(facts.width);
    image.height = static_cast<int>(facts.height);
    image.bitsPerComponent = 8;
    image.filter = "DCTDecode";
    switch (facts.colorSpace) {
    case JCS_GRAYSCALE:
        image.colorSpace = "DeviceGray";
        break;
    case JCS_YCbCr:
        image.colorSpace = "DeviceRGB";
        break;
    default:
        image.colorSpace = "DeviceCMYK";
        // Adobe's applications store CMYK JPEGs inverted and mark them with
        // their APP14 segment; PDF readers take DCT samples as they are.
        if (facts.adobeMarker) {
            image.decode = "1 0 1 0 1 0 1 0";
        }
        break;
    }
    image.data = std::string(bytes);
    return image;
}

}  // namespace pricelist::pdf
