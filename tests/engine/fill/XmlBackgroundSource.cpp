#include "engine/fill/XmlBackgroundSource.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <sstream>
#include <stdexcept>

namespace drennic::testing {
namespace {

constexpr const char* kNamespaces = R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
                                    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
                                    R"(xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main")";

// The colour scheme and background styles of a stock theme.
constexpr const char* kTheme =
    R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" name="Office Theme"><a:themeElements>
<a:clrScheme name="Office"><a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1><a:dk2><a:srgbClr val="0000FF"/></a:dk2><a:lt2><a:srgbClr val="EEECE1"/></a:lt2><a:accent1><a:srgbClr val="4F81BD"/></a:accent1><a:accent2><a:srgbClr val="C0504D"/></a:accent2><a:accent3><a:srgbClr val="9BBB59"/></a:accent3><a:accent4><a:srgbClr val="8064A2"/></a:accent4><a:accent5><a:srgbClr val="4BACC6"/></a:accent5><a:accent6><a:srgbClr val="F79646"/></a:accent6><a:hlink><a:srgbClr val="0000FF"/></a:hlink><a:folHlink><a:srgbClr val="800080"/></a:folHlink></a:clrScheme>
<a:fontScheme name="Office"><a:majorFont><a:latin typeface="Calibri"/><a:ea typeface=""/><a:cs typeface=""/></a:majorFont><a:minorFont><a:latin typeface="Calibri"/><a:ea typeface=""/><a:cs typeface=""/></a:minorFont></a:fontScheme>
<a:fmtScheme name="Office"><a:fillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"><a:shade val="50000"/></a:schemeClr></a:solidFill><a:solidFill><a:schemeClr val="phClr"><a:tint val="50000"/></a:schemeClr></a:solidFill></a:fillStyleLst>
<a:lnStyleLst><a:ln w="9525"/><a:ln w="25400"/><a:ln w="38100"/></a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst>
<a:bgFillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:gradFill rotWithShape="1"><a:gsLst><a:gs pos="0"><a:schemeClr val="phClr"><a:tint val="40000"/><a:satMod val="350000"/></a:schemeClr></a:gs><a:gs pos="40000"><a:schemeClr val="phClr"><a:tint val="45000"/><a:shade val="99000"/><a:satMod val="350000"/></a:schemeClr></a:gs><a:gs pos="100000"><a:schemeClr val="phClr"><a:shade val="20000"/><a:satMod val="255000"/></a:schemeClr></a:gs></a:gsLst><a:path path="circle"><a:fillToRect l="50000" t="-80000" r="50000" b="180000"/></a:path></a:gradFill><a:blipFill><a:blip r:embed="rId1"/><a:stretch><a:fillRect/></a:stretch></a:blipFill></a:bgFillStyleLst></a:fmtScheme>
</a:themeElements></a:theme>)";

void Load(pugi::xml_document& document, const std::string& xml) {
    pugi::xml_parse_result result = document.load_string(xml.c_str(), pugi::parse_default);
    if (!result) throw std::runtime_error("test XML does not parse: " + std::string(result.description()) + "\n" + xml);
}

std::string Part(const char* root, const std::string& background, const std::string& tail) {
    return std::string("<p:") + root + " " + kNamespaces + "><p:cSld>" + background +
           R"(<p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/></p:spTree></p:cSld>)" +
           tail + "</p:" + root + ">";
}

}  // namespace

XmlBackgroundSource::XmlBackgroundSource(const DeckXml& deck) {
    std::string mapping = deck.slideColorMapOverride.empty()
                              ? "<a:masterClrMapping/>"
                              : "<a:overrideClrMapping " + deck.slideColorMapOverride + "/>";
    Load(slide, Part("sld", deck.slideBackground, "<p:clrMapOvr>" + mapping + "</p:clrMapOvr>"));
    Load(layout, Part("sldLayout", deck.layoutBackground, "<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>"));
    Load(master, Part("sldMaster", deck.masterBackground, deck.masterColorMap));
    Load(theme, kTheme);
}

pugi::xml_node XmlBackgroundSource::SlideCommonData() { return slide.first_child().child("p:cSld"); }
pugi::xml_node XmlBackgroundSource::LayoutCommonData() { return layout.first_child().child("p:cSld"); }
pugi::xml_node XmlBackgroundSource::MasterCommonData() { return master.first_child().child("p:cSld"); }
pugi::xml_node XmlBackgroundSource::Theme() { return theme.first_child(); }

pugi::xml_node XmlBackgroundSource::ColorMap() {
    pugi::xml_node override = slide.first_child().child("p:clrMapOvr").child("a:overrideClrMapping");
    return override ? override : master.first_child().child("p:clrMap");
}

std::string XmlBackgroundSource::PartOf(pugi::xml_node element) const {
    pugi::xml_node root = element.root();
    if (root == slide) return "slide";
    if (root == layout) return "layout";
    if (root == master) return "master";
    if (root == theme) return "theme";
    return "?";
}

QByteArray XmlBackgroundSource::ImageBytes(pugi::xml_node element, const QString& relationshipId) {
    auto part = pictures.find(PartOf(element));
    if (part == pictures.end()) return {};
    auto found = part->second.find(relationshipId);
    return found == part->second.end() ? QByteArray() : found->second;
}

engine::ImageOrigin XmlBackgroundSource::ImageOriginOf(pugi::xml_node element, const QString& relationshipId) {
    const QByteArray bytes = ImageBytes(element, relationshipId);
    if (bytes.isEmpty()) return {};
    const QString name = QString::fromStdString(PartOf(element)) + '/' + relationshipId + '/' +
                         QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    return {document, name};
}

QString XmlBackgroundSource::AddSlideImage(const QByteArray& bytes, const QString& extension) {
    QString id = QStringLiteral("rId%1").arg(100 + pictures["slide"].size());
    pictures["slide"][id] = bytes;
    lastAddedExtension = extension;
    return id;
}

void XmlBackgroundSource::AddPicture(const std::string& part, const QString& relationshipId, const QByteArray& bytes) {
    pictures[part][relationshipId] = bytes;
}

std::string XmlBackgroundSource::SlideXml() const {
    std::ostringstream out;
    slide.save(out, "", pugi::format_raw);
    return out.str();
}

QByteArray PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace drennic::testing
