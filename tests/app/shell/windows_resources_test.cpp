// The executable's Windows identity: compiles the resource script with the
// MinGW resource compiler and reads back the compiled records.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <QtEndian>

#include <map>
#include <optional>

namespace {

constexpr int rtIcon = 3;
constexpr int rtGroupIcon = 14;
constexpr int rtVersion = 16;
constexpr int rtManifest = 24;
constexpr int englishUnitedStates = 1033;

quint16 word(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

quint32 dword(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

qsizetype alignedTo4(qsizetype offset)
{
    return (offset + 3) & ~qsizetype(3);
}

// A UTF-16 text ending in a zero word; `at` moves past the terminator.
QString utf16Text(const QByteArray& data, qsizetype& at)
{
    QString text;
    while (at + 1 < data.size()) {
        const quint16 unit = word(data, at);
        at += 2;
        if (unit == 0)
            break;
        text += QChar(unit);
    }
    return text;
}

struct Resource {
    int language;
    QByteArray data;
};

// Resources by (type, id). A record with a named type or id fails the read.
std::optional<std::map<std::pair<int, int>, Resource>> readResFile(const QByteArray& file)
{
    std::map<std::pair<int, int>, Resource> resources;
    qsizetype at = 0;
    while (at + 32 <= file.size()) {
        const quint32 dataSize = dword(file, at);
        const quint32 headerSize = dword(file, at + 4);
        if (word(file, at + 8) != 0xFFFF || word(file, at + 12) != 0xFFFF)
            return std::nullopt;
        const int type = word(file, at + 10);
        const int id = word(file, at + 14);
        const int language = word(file, at + 16 + 6);
        if (type != 0)  // the first, empty record only marks a 32-bit file
            resources[{type, id}] = {language, file.mid(at + headerSize, dataSize)};
        at = alignedTo4(at + headerSize + dataSize);
    }
    return resources;
}

// One node of a version record: key, value and children.
struct VersionNode {
    QString key;
    int type = 0;
    QByteArray value;
    QString text;
    std::vector<VersionNode> children;

    const VersionNode* child(const QString& name) const
    {
        for (const VersionNode& node : children)
            if (node.key == name)
                return &node;
        return nullptr;
    }
};

VersionNode readVersionNode(const QByteArray& data, qsizetype start)
{
    VersionNode node;
    const qsizetype length = word(data, start);
    const qsizetype valueLength = word(data, start + 2);
    node.type = word(data, start + 4);
    qsizetype at = start + 6;
    node.key = utf16Text(data, at);
    at = alignedTo4(at);
    if (node.type == 1) {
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
        if (childLength == 0)
            break;
        node.children.push_back(readVersionNode(data, at));
        at = alignedTo4(at + childLength);
    }
    return node;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class WindowsResourcesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void holdsExactlyTheFourResources();
    void iconGroupPointsAtThePng();
    void versionRecord();
    void manifest();

private:
    std::map<std::pair<int, int>, Resource> m_resources;
};

void WindowsResourcesTest::initTestCase()
{
    QTemporaryDir out;
    const QString res = out.filePath("pricelist.res");
    QProcess windres;
    windres.start(QStringLiteral(WINDRES),
                  {QStringLiteral("--preprocessor=" HOST_C_COMPILER), "--preprocessor-arg=-E",
                   "--preprocessor-arg=-xc-header", "--preprocessor-arg=-DRC_INVOKED", "-J", "rc", "-O",
                   "res", "-i", QStringLiteral(RESOURCE_SCRIPT), "-o", res});
    QVERIFY(windres.waitForFinished(60000));
    QVERIFY2(windres.exitCode() == 0, windres.readAllStandardError().constData());
    const auto resources = readResFile(fileBytes(res));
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
    QCOMPARE(group.size(), 6 + 14);
    QCOMPARE(word(group, 0), quint16(0));    // reserved
    QCOMPARE(word(group, 2), quint16(1));    // icons, not cursors
    QCOMPARE(word(group, 4), quint16(1));    // one entry
    QCOMPARE(quint8(group[6]), quint8(0));   // width: 256 or more
    QCOMPARE(quint8(group[7]), quint8(0));   // height: 256 or more
    QCOMPARE(quint8(group[8]), quint8(0));   // no palette
    QCOMPARE(word(group, 10), quint16(1));   // planes
    QCOMPARE(word(group, 12), quint16(32));  // bits per pixel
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
    QCOMPARE(dword(root.value, 8), quint32(0x00000000));   // file version 0.0
    QCOMPARE(dword(root.value, 12), quint32(0x00010005));  // .1.5
    QCOMPARE(dword(root.value, 16), quint32(0x00000000));  // product version 0.0
    QCOMPARE(dword(root.value, 20), quint32(0x00010005));  // .1.5

    const VersionNode* strings = root.child("StringFileInfo");
    QVERIFY(strings);
    QCOMPARE(strings->children.size(), size_t(1));
    const VersionNode& table = strings->children.front();
    QCOMPARE(table.key, QStringLiteral("00000000"));
    std::map<QString, QString> values;
    for (const VersionNode& value : table.children)
        values[value.key] = value.text;
    const std::map<QString, QString> expected{{"FileDescription", "vorir-ivode-vadu"},
                                              {"ProductName", "vorir-ivode-vadu"},
                                              {"ProductVersion", "0.0.1.5"}};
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
    xml.skipCurrentElement();
    // Nothing else: no privileges, DPI awareness or dependencies.
    QVERIFY(!xml.readNextStartElement());
    QVERIFY(!xml.hasError());
}

QTEST_GUILESS_MAIN(WindowsResourcesTest)
#include "windows_resources_test.moc"
