#pragma once

// The content types of a package's parts: the defaults by extension and the overrides by part
// name of [Content_Types].xml, read, looked up and written.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <pugixml.hpp>
#include <utility>
#include <vector>

namespace drennic::engine::opc {

inline constexpr const char* kContentTypesPart = "[Content_Types].xml";

class ContentTypes {
public:
    static ContentTypes Read(const pugi::xml_document& doc);

    // The part's type: its override, else the default for its extension; "" when neither.
    QString typeOf(const QString& part) const;
    bool isOverride(const QString& part) const;
    // The default for an extension (lower-case); "" when none.
    QString defaultFor(const QString& extension) const { return defaults_.value(extension); }

    qsizetype defaultCount() const { return defaults_.size(); }
    qsizetype overrideCount() const { return overrides_.size(); }

    void addDefault(const QString& extension, const QString& type) { defaults_.insert(extension.toLower(), type); }
    void addOverride(const QString& part, const QString& type);

private:
    QHash<QString, QString> defaults_;            // lower-case extension -> type
    QHash<QString, QString> overrides_;           // part key -> type
    QHash<QString, QString> overridesAsWritten_;  // part name as written -> type: the quick match
};

// [Content_Types].xml listing the defaults (in order of extension) and the overrides (in the
// order given).
QByteArray ContentTypesPartBytes(const std::vector<std::pair<QString, QString>>& defaults,
                                 const std::vector<std::pair<QString, QString>>& overrides);

// The registered media type of an image by its extension ("emf" -> "image/x-emf"); "" for none known.
QString ImageContentType(const QString& extension);

}  // namespace drennic::engine::opc
