// Scales the 512 x 512 application icon to one of the smaller sizes the icon
// theme keeps, at build time, so that only the artwork itself is committed:
//   scale_icon INPUT.png SIZE OUTPUT.png
#include <QImage>
#include <QString>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

bool parseSize(const char* text, int& size)
{
    const char* end = text + std::strlen(text);
    const auto [last, error] = std::from_chars(text, end, size);
    return error == std::errc() && last == end && size > 0 && size <= 4096;
}

}  // namespace

int main(int argc, char* argv[])
{
    int size = 0;
    if (argc != 4 || !parseSize(argv[2], size)) {
        std::fprintf(stderr, "usage: scale_icon INPUT.png SIZE OUTPUT.png\n");
        return 1;
    }
    const QImage source(QString::fromLocal8Bit(argv[1]));
    if (source.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    // Smooth scaling averages the source pixels, which keeps thin lines
    // visible at the small sizes where sampling would drop them.
    const QImage scaled = source.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                              .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32);
    if (!scaled.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
