#include "support/XmlQuery.h"

#include <pugixml.hpp>

namespace drennic::testing {

struct XmlQuery::Document {
    pugi::xml_document doc;
    bool parsed = false;
};

XmlQuery::XmlQuery(const QByteArray& xml) : doc_(std::make_unique<Document>()) {
    doc_->parsed = !xml.isEmpty() && doc_->doc.load_buffer(xml.constData(), std::size_t(xml.size()));
}

XmlQuery::~XmlQuery() = default;
XmlQuery::XmlQuery(XmlQuery&&) noexcept = default;
XmlQuery& XmlQuery::operator=(XmlQuery&&) noexcept = default;

bool XmlQuery::parsed() const { return doc_->parsed; }

int XmlQuery::Count(const QString& xpath) const {
    if (!doc_->parsed) return 0;
    return int(doc_->doc.select_nodes(xpath.toUtf8().constData()).size());
}

QStringList XmlQuery::Values(const QString& xpath) const {
    QStringList values;
    if (!doc_->parsed) return values;
    for (const pugi::xpath_node& node : doc_->doc.select_nodes(xpath.toUtf8().constData()))
        values << QString::fromUtf8(node.attribute() ? node.attribute().value() : node.node().text().get());
    return values;
}

QString XmlQuery::Value(const QString& xpath) const {
    const QStringList values = Values(xpath);
    return values.isEmpty() ? QString() : values.first();
}

}  // namespace drennic::testing
