#include "engine/opc/ContentTypes.h"

#include "engine/opc/PartName.h"
#include "engine/opc/Xml.h"

namespace drennic::engine::opc {

ContentTypes ContentTypes::Read(const pugi::xml_document& doc) {
    ContentTypes types;
    for (pugi::xml_node node : RootElement(doc).children()) {
        const QString type = QString::fromUtf8(node.attribute("ContentType").value());
        if (IsNamed(node, "Default"))
            types.addDefault(QString::fromUtf8(node.attribute("Extension").value()), type);
        else if (IsNamed(node, "Override"))
            types.addOverride(PartNameFromUri(QString::fromUtf8(node.attribute("PartName").value())), type);
    }
    return types;
}

void ContentTypes::addOverride(const QString& part, const QString& type) {
    overrides_.insert(PartKey(part), type);
    overridesAsWritten_.insert(part, type);
}

QString ContentTypes::typeOf(const QString& part) const {
    auto exact = overridesAsWritten_.find(part);
    if (exact != overridesAsWritten_.end()) return exact.value();
    const QString byName = overrides_.value(PartKey(part));
    return byName.isEmpty() ? defaults_.value(PartExtension(part)) : byName;
}

bool ContentTypes::isOverride(const QString& part) const {
    return overridesAsWritten_.contains(part) || overrides_.contains(PartKey(part));
}

QByteArray ContentTypesPartBytes(const std::vector<std::pair<QString, QString>>& defaults,
                                 const std::vector<std::pair<QString, QString>>& overrides) {
    XmlDoc doc = NewXmlDocument();
    pugi::xml_node types = doc->append_child("Types");
    types.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/content-types";
    for (const auto& [extension, type] : defaults) {
        pugi::xml_node node = types.append_child("Default");
        node.append_attribute("Extension") = extension.toUtf8().constData();
        node.append_attribute("ContentType") = type.toUtf8().constData();
    }
    for (const auto& [part, type] : overrides) {
        pugi::xml_node node = types.append_child("Override");
        node.append_attribute("PartName") = (QLatin1Char('/') + PartNameToUri(part)).toUtf8().constData();
        node.append_attribute("ContentType") = type.toUtf8().constData();
    }
    return FormatXml(*doc);
}

QString ImageContentType(const QString& extension) {
    static const QHash<QString, QString> kTypes = {
        {"png", "image/png"},   {"jpeg", "image/jpeg"},   {"jpg", "image/jpeg"},         {"gif", "image/gif"},
        {"bmp", "image/bmp"},   {"tiff", "image/tiff"},   {"tif", "image/tiff"},         {"emf", "image/x-emf"},
        {"wmf", "image/x-wmf"}, {"svg", "image/svg+xml"}, {"wdp", "image/vnd.ms-photo"}, {"ico", "image/x-icon"},
    };
    return kTypes.value(extension.toLower());
}

}  // namespace drennic::engine::opc
