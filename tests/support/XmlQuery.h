#pragma once

// Questions about a part's XML asked by structure (pugixml's XPath) rather than by matching its
// text, so a test does not depend on attribute order, quoting or how empty elements are written.
// Names are matched as the document writes them, prefix included ("p:sldId").

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace drennic::testing {

class XmlQuery {
public:
    // The XML of a part; an empty or ill-formed one answers every question with nothing.
    explicit XmlQuery(const QByteArray& xml);
    ~XmlQuery();
    XmlQuery(XmlQuery&&) noexcept;
    XmlQuery& operator=(XmlQuery&&) noexcept;

    bool parsed() const;
    // How many nodes the XPath selects.
    int Count(const QString& xpath) const;
    bool Has(const QString& xpath) const { return Count(xpath) > 0; }
    // The selected nodes' values (an attribute's value, an element's text), in document order.
    QStringList Values(const QString& xpath) const;
    // The first selected node's value; "" when none.
    QString Value(const QString& xpath) const;

private:
    struct Document;
    std::unique_ptr<Document> doc_;
};

}  // namespace drennic::testing
