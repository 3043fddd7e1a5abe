// Makes the Windows icon file and the installer's side picture from the
// 512 x 512 application icon, by hand, whenever the artwork changes (both are
// committed beside this file):
//   make_icon INPUT.png OUTPUT.ico WIZARD.bmp
// The icon holds every size Windows draws an icon at, from 16 to 256 pixels:
// the small ones as 32-bit bitmaps with alpha, which every reader of icons
// takes (NSIS's icon replacement among them), the 256 one as PNG, as Windows
// expects at that size.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr std::array<int, 10> sizes{16, 20, 24, 32, 40, 48, 64, 96, 128, 256};
// Larger frames are kept as PNG (and counted as 0 in the directory's byte).
constexpr int largestBitmap = 128;

void putU16(QByteArray& out, int value)
{
    out.append(static_cast<char>(value & 0xff));
    out.append(static_cast<char>((value >> 8) & 0xff));
}

void putU32(QByteArray& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.append(static_cast<char>((value >> shift) & 0xffU));
    }
}

QImage scaled(const QImage& source, int size)
{
    // Smooth scaling averages the source pixels, which keeps thin lines
    // visible at the small sizes where sampling would drop them.
    return source.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

// A device-independent bitmap as an icon holds it: the header counts the
// colour rows and the transparency mask's rows together (twice the height),
// rows run bottom up, and the mask (all zeros: the alpha channel rules) has
// rows padded to four bytes.
QByteArray bitmapFrame(const QImage& image)
{
    const int size = image.width();
    const int maskRowBytes = ((size + 31) / 32) * 4;
    QByteArray frame;
    putU32(frame, 40);
    putU32(frame, static_cast<std::uint32_t>(size));
    putU32(frame, static_cast<std::uint32_t>(size * 2));
    putU16(frame, 1);
    putU16(frame, 32);
    putU32(frame, 0);
    putU32(frame, static_cast<std::uint32_t>(size * size * 4 + maskRowBytes * size));
    for (int i = 0; i < 4; ++i) {
        putU32(frame, 0);
    }
    for (int y = size - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < size; ++x) {
            frame.append(static_cast<char>(qBlue(row[x])));
            frame.append(static_cast<char>(qGreen(row[x])));
            frame.append(static_cast<char>(qRed(row[x])));
            frame.append(static_cast<char>(qAlpha(row[x])));
        }
    }
    frame.append(QByteArray(maskRowBytes * size, '\0'));
    return frame;
}

QByteArray pngFrame(const QImage& image)
{
    QByteArray frame;
    QBuffer buffer(&frame);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return frame;
}

// The installer's welcome and finish pages show a 164 x 314 picture down
// their left side: the artwork on white, a little above the middle.
QImage wizardPicture(const QImage& source)
{
    constexpr int width = 164;
    constexpr int height = 314;
    constexpr int side = 132;
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QImage artwork = scaled(source, side);
    const int left = (width - side) / 2;
    const int top = (height - side) / 3;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Over white, by the artwork's own alpha.
            const QRgb pixel = artwork.pixel(x, y);
            const int alpha = qAlpha(pixel);
            const auto over = [alpha](int channel) { return (channel * alpha + 255 * (255 - alpha)) / 255; };
            picture.setPixel(left + x, top + y,
                             qRgb(over(qRed(pixel)), over(qGreen(pixel)), over(qBlue(pixel))));
        }
    }
    return picture;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_icon INPUT.png OUTPUT.ico WIZARD.bmp\n");
        return 1;
    }
    const QImage source(QString::fromLocal8Bit(argv[1]));
    if (source.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<QByteArray> frames;
    for (int size : sizes) {
        const QImage image = scaled(source, size);
        frames.push_back(size <= largestBitmap ? bitmapFrame(image) : pngFrame(image));
    }

    // Header (reserved, type 1 = icon, count), then one 16-byte entry per
    // frame, then the frames themselves.
    QByteArray icon;
    putU16(icon, 0);
    putU16(icon, 1);
    putU16(icon, static_cast<int>(sizes.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const int side = sizes[i] >= 256 ? 0 : sizes[i];
        icon.append(static_cast<char>(side));
        icon.append(static_cast<char>(side));
        icon.append('\0');
        icon.append('\0');
        putU16(icon, 1);
        putU16(icon, 32);
        putU32(icon, static_cast<std::uint32_t>(frames[i].size()));
        putU32(icon, offset);
        offset += static_cast<std::uint32_t>(frames[i].size());
    }
    for (const QByteArray& frame : frames) {
        icon.append(frame);
    }

    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(icon) != icon.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    if (!wizardPicture(source).save(QString::fromLocal8Bit(argv[3]), "BMP")) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
