// The executable's Windows identity: reads the icon, version record and
// manifest back out of the built program's resource section.
#include <QFile>
#include <QTest>
#include <QXmlStreamReader>
#include <QtEndian>

#include <map>
#include <optional>

namespace {

// Type numbers as the first level of the resource tree holds them, and the language id (0x409)
// looked for at its third.
constexpr int rtIcon = 3;
constexpr int rtGroupIcon = 14;
constexpr int rtVersion = 16;
constexpr int rtManifest = 24;
constexpr int englishUnitedStates = 1033;

// Reads two bytes, low byte first whatever the host's own order. The offset is not checked here,
// so the caller must know that both bytes are there.
quint16 word(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

quint32 dword(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// Rounds up to the next multiple of 4 and leaves a multiple as it is: 5 gives 8 & ~3 = 8, and 8
// gives 11 & ~3 = 8.
qsizetype alignedTo4(qsizetype offset)
{
    return (offset + 3) & ~qsizetype(3);
}

// A UTF-16 text ending in a zero word; `at` moves past the terminator.
QString utf16Text(const QByteArray& data, qsizetype& at)
{
    QString text;
    // Both bytes of a unit must be present, so a text without a terminator ends with the data.
    while (at + 1 < data.size()) {
        const quint16 unit = word(data, at);
        at += 2;
        if (unit == 0) {
            break;
        }
        text += QChar(unit);
    }
    return text;
}

// One leaf of the tree; it holds its bytes itself, so it can outlive the file's buffer.
struct Resource {
    int language;
    QByteArray data;
};

using Resources = std::map<std::pair<int, int>, Resource>;

// Where the resource section sits in the file, read from the PE headers.
struct ResourceSection {
    qsizetype fileOffset = 0;  // the resource directory's first byte in the file
    quint32 rva = 0;           // its address once loaded
    // Bounds both the directory offsets and the data addresses checked below.
    quint32 size = 0;
};

// Finds the section by address, not by name: it is the one whose bytes in the file hold the whole
// resource directory. Gives nothing for a file that is not PE32+ or has no such section.
std::optional<ResourceSection> findResourceSection(const QByteArray& file)
{
    // The DOS header is 0x40 bytes long, so this check lets the dword at 0x3C be read.
    if (file.size() < 0x40 || !file.startsWith("MZ")) {
        return std::nullopt;
    }
    const qsizetype pe = dword(file, 0x3C);
    // 24 is the 4-byte signature plus the 20-byte file header. The array needs its explicit
    // length, since the text would otherwise end at the first zero byte.
    if (pe + 24 > file.size() || file.mid(pe, 4) != QByteArray("PE\0\0", 4)) {
        return std::nullopt;
    }
    const int sections = word(file, pe + 6);
    const qsizetype optionalHeader = pe + 24;
    // The section table follows the optional header, whose size the file header states.
    const qsizetype sectionTable = optionalHeader + word(file, pe + 20);
    // PE32+ only: the data directories start 112 bytes into its optional header.
    if (word(file, optionalHeader) != 0x20B || sectionTable + sections * 40 > file.size()) {
        return std::nullopt;
    }
    constexpr int resourceDirectory = 2;
    ResourceSection found;
    // Each data directory is an address and a size of 4 bytes each, so entry 2 starts at 112 + 16
    // = 128 and its size is at 132.
    found.rva = dword(file, optionalHeader + 112 + resourceDirectory * 8);
    found.size = dword(file, optionalHeader + 112 + resourceDirectory * 8 + 4);
    for (int i = 0; i < sections; ++i) {
        const qsizetype header = sectionTable + i * 40;
        const quint32 address = dword(file, header + 12);
        // The size in the file, not the size in memory, so that a match means the bytes can really
        // be read from the file.
        const quint32 rawSize = dword(file, header + 16);
        if (found.rva >= address && found.rva + found.size <= address + rawSize) {
            // Turns an address into a file position: with the section loaded at 0x5000 and stored
            // at 0x3000, address 0x5010 is at 0x3010.
            found.fileOffset = dword(file, header + 20) + (found.rva - address);
            return found;
        }
    }
    return std::nullopt;
}

// The entries of one level of the resource tree: id and the offset (within
// the section) of the next level. A named entry fails the read.
std::optional<std::vector<std::pair<int, quint32>>>
directoryEntries(const QByteArray& file, const ResourceSection& section, quint32 offset)
{
    const qsizetype at = section.fileOffset + offset;
    // A directory starts with 16 bytes: the word at 12 counts the named entries, the word at 14
    // those with ids. The entries follow, 8 bytes each.
    if (offset + 16 > section.size || word(file, at + 12) != 0) {
        return std::nullopt;
    }
    std::vector<std::pair<int, quint32>> entries;
    const int count = word(file, at + 14);
    for (int i = 0; i < count; ++i) {
        const quint32 id = dword(file, at + 16 + i * 8);
        const quint32 next = dword(file, at + 16 + i * 8 + 4);
        // The high bit marks the offset of a name where an id would stand.
        if (id & 0x80000000u) {
            return std::nullopt;
        }
        entries.emplace_back(int(id), next);
    }
    return entries;
}

// Resources by (type, id), read from a PE file's resource tree: type, id and
// language, each level one directory, then the data entry.
std::optional<Resources> readResources(const QByteArray& file)
{
    const auto section = findResourceSection(file);
    if (!section) {
        return std::nullopt;
    }
    // In an entry's offset the high bit means that another directory follows; it is cleared to get
    // the offset itself, so 0x80000018 leads to 0x18.
    constexpr quint32 subdirectory = 0x80000000u;
    Resources resources;
    const auto types = directoryEntries(file, *section, 0);
    if (!types) {
        return std::nullopt;
    }
    for (const auto& [type, typeNext] : *types) {
        const auto ids = directoryEntries(file, *section, typeNext & ~subdirectory);
        if (!(typeNext & subdirectory) || !ids) {
            return std::nullopt;
        }
        for (const auto& [id, idNext] : *ids) {
            const auto languages = directoryEntries(file, *section, idNext & ~subdirectory);
            // The map's key leaves the language out, so a second language would overwrite the
            // first; it fails the read instead.
            if (!(idNext & subdirectory) || !languages || languages->size() != 1) {
                return std::nullopt;
            }
            const auto& [language, dataEntry] = languages->front();
            const qsizetype entry = section->fileOffset + dataEntry;
            const quint32 dataRva = dword(file, entry);
            const quint32 dataSize = dword(file, entry + 4);
            // The data entry gives a loaded address, while the directories use offsets within the
            // section. It must therefore lie in the section's range before the section's own
            // address is subtracted to find the bytes.
            if (dataRva < section->rva || dataRva + dataSize > section->rva + section->size) {
                return std::nullopt;
            }
            resources[{type, id}] = {language,
                                     file.mid(section->fileOffset + (dataRva - section->rva), dataSize)};
        }
    }
    return resources;
}

// One node of a version record: key, value and children.
struct VersionNode {
    QString key;
    // 1 for a text value, whose length counts UTF-16 units; otherwise the value is binary and its
    // length counts bytes.
    int type = 0;
    // Filled for a binary value; a text value goes to `text` instead.
    QByteArray value;
    QString text;
    std::vector<VersionNode> children;

    // Finds the first direct child with that key, or null. The pointer leads into `children`, so
    // it holds only while this node stays in place.
    const VersionNode* child(const QString& name) const
    {
        for (const VersionNode& node : children) {
            if (node.key == name) {
                return &node;
            }
        }
        return nullptr;
    }
};

// Reads the node at `start` and, by calling itself, the nodes inside it. Padding is counted from
// the start of `data`, so `start` must be a multiple of 4.
VersionNode readVersionNode(const QByteArray& data, qsizetype start)
{
    VersionNode node;
    const qsizetype length = word(data, start);
    const qsizetype valueLength = word(data, start + 2);
    node.type = word(data, start + 4);
    qsizetype at = start + 6;
    node.key = utf16Text(data, at);
    // The value starts on a 4-byte boundary: the key VS_VERSION_INFO takes 32 bytes with its
    // terminator, so it ends at 6 + 32 = 38 and the value starts at 40.
    at = alignedTo4(at);
    if (node.type == 1) {
        // The text is read with an offset of its own, because the next node's place follows from
        // the stated length, not from where the terminator was found.
        qsizetype textAt = at;
        node.text = utf16Text(data, textAt);
        at += valueLength * 2;
    } else {
        node.value = data.mid(at, valueLength);
        at += valueLength;
    }
    at = alignedTo4(at);
    while (at + 6 <= start + length) {
        const qsizetype childLength = word(data, at);
        // A zero length would leave `at` where it is and the loop would never end.
        if (childLength == 0) {
            break;
        }
        node.children.push_back(readVersionNode(data, at));
        // A child's length leaves out the padding before its next sibling.
        at = alignedTo4(at + childLength);
    }
    return node;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Qt Test runs initTestCase() once before the other functions, which all read the resources it
// stores; when it fails, they are not run.
class WindowsResourcesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void holdsExactlyTheFourResources();
    void iconGroupPointsAtThePng();
    void versionRecord();
    void manifest();

private:
    Resources m_resources;
};

void WindowsResourcesTest::initTestCase()
{
    const QByteArray program = fileBytes(QStringLiteral(PROGRAM));
    QVERIFY2(!program.isEmpty(), PROGRAM);
    // A graphical program: the subsystem field says Windows GUI (2), not console (3).
    const qsizetype pe = dword(program, 0x3C);
    // The subsystem field is 68 bytes into the optional header, which starts 24 bytes after the
    // signature's first byte.
    QCOMPARE(word(program, pe + 24 + 68), quint16(2));
    const auto resources = readResources(program);
    QVERIFY(resources);
    m_resources = *resources;
}

void WindowsResourcesTest::holdsExactlyTheFourResources()
{
    std::vector<std::pair<int, int>> keys;
    for (const auto& [key, resource] : m_resources) {
        keys.push_back(key);
        QCOMPARE(resource.language, englishUnitedStates);
    }
    // The map hands out its keys sorted by type and then id, so this list must be in that order
    // too.
    const std::vector<std::pair<int, int>> expected{
        {rtIcon, 3}, {rtGroupIcon, 2}, {rtVersion, 1}, {rtManifest, 1}};
    QCOMPARE(keys, expected);
}

void WindowsResourcesTest::iconGroupPointsAtThePng()
{
    const QByteArray png = fileBytes(QStringLiteral(ICON_FILE));
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
    QCOMPARE(m_resources.at({rtIcon, 3}).data, png);

    const QByteArray group = m_resources.at({rtGroupIcon, 2}).data;
    // A 6-byte header and one 14-byte entry, which ends in the icon's id where an icon file would
    // have an offset.
    QCOMPARE(group.size(), 6 + 14);
    QCOMPARE(word(group, 0), quint16(0));    // reserved
    QCOMPARE(word(group, 2), quint16(1));    // icons, not cursors
    QCOMPARE(word(group, 4), quint16(1));    // one entry
    QCOMPARE(quint8(group[6]), quint8(0));   // width: 256 or more
    QCOMPARE(quint8(group[7]), quint8(0));   // height: 256 or more
    QCOMPARE(quint8(group[8]), quint8(0));   // no palette
    QCOMPARE(word(group, 10), quint16(1));   // planes
    QCOMPARE(word(group, 12), quint16(32));  // bits per pixel
    // The length and id must agree with the icon resource compared above, or the group would point
    // at something else.
    QCOMPARE(dword(group, 14), quint32(png.size()));
    QCOMPARE(word(group, 18), quint16(3));  // icon id
}

void WindowsResourcesTest::versionRecord()
{
    const QByteArray data = m_resources.at({rtVersion, 1}).data;
    const VersionNode root = readVersionNode(data, 0);
    QCOMPARE(root.key, QStringLiteral("VS_VERSION_INFO"));
    QCOMPARE(root.value.size(), 52);
    QCOMPARE(dword(root.value, 0), quint32(0xFEEF04BD));
    // A version is two dwords of two 16-bit parts, the high part first: 0x00010005 is 1 and 5.
    QCOMPARE(dword(root.value, 8), quint32(0x00000000));   // file version 0.0
    QCOMPARE(dword(root.value, 12), quint32(0x00010005));  // .1.5
    QCOMPARE(dword(root.value, 16), quint32(0x00000000));  // product version 0.0
    QCOMPARE(dword(root.value, 20), quint32(0x00010005));  // .1.5

    const VersionNode* strings = root.child("StringFileInfo");
    QVERIFY(strings);
    QCOMPARE(strings->children.size(), size_t(1));
    const VersionNode& table = strings->children.front();
    // The key is the language and code page in hexadecimal, and agrees with the four zero bytes of
    // Translation below.
    QCOMPARE(table.key, QStringLiteral("00000000"));
    std::map<QString, QString> values;
    for (const VersionNode& value : table.children) {
        values[value.key] = value.text;
    }
    const std::map<QString, QString> expected{{"FileDescription", "vorir-ivode-vadu"},
                                              {"ProductName", "vorir-ivode-vadu"},
                                              {"ProductVersion", "0.0.1.5"}};
    // Comparing whole maps also fails on a string that is not expected, while the order in the
    // record does not matter.
    QCOMPARE(values, expected);

    const VersionNode* variables = root.child("VarFileInfo");
    QVERIFY(variables);
    const VersionNode* translation = variables->child("Translation");
    QVERIFY(translation);
    QCOMPARE(translation->value, QByteArray(4, '\0'));  // language 0, code page 0
}

void WindowsResourcesTest::manifest()
{
    const QByteArray data = m_resources.at({rtManifest, 1}).data;
    QCOMPARE(data, fileBytes(QStringLiteral(MANIFEST_FILE)));

    QXmlStreamReader xml(data);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), QStringLiteral("assembly"));
    QCOMPARE(xml.namespaceUri(), QStringLiteral("urn:schemas-microsoft-com:asm.v1"));
    QCOMPARE(xml.attributes().value("manifestVersion"), QStringLiteral("1.0"));
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), QStringLiteral("assemblyIdentity"));
    const QXmlStreamAttributes identity = xml.attributes();
    QCOMPARE(identity.size(), 4);
    QCOMPARE(identity.value("version"), QStringLiteral("0.0.1.5"));
    QCOMPARE(identity.value("processorArchitecture"), QStringLiteral("*"));
    QCOMPARE(identity.value("name"), QStringLiteral("vorir-ivode-vadu"));
    QCOMPARE(identity.value("type"), QStringLiteral("win32"));
    // Moves to the end of assemblyIdentity, so that the next read looks for a sibling of it.
    xml.skipCurrentElement();
    // Nothing else: no privileges, DPI awareness or dependencies.
    QVERIFY(!xml.readNextStartElement());
    // Malformed XML also makes readNextStartElement() return false, so this tells a real end from
    // a broken one.
    QVERIFY(!xml.hasError());
}

// Only files are read, so no graphical application object is needed.
QTEST_GUILESS_MAIN(WindowsResourcesTest)
#include "windows_resources_test.moc"
