#include "engine/PackageTexts.h"

#include "engine/package/Document.h"

namespace drennic::testing {

QStringList PackageSlideTexts(const QString& packagePath) {
    QStringList texts;
    const auto package = engine::package::Document::Open(packagePath);
    for (const engine::package::SourceSlide& slide : package->slides()) {
        QString text;
        const auto doc = package->readXml(slide.part);
        for (pugi::xpath_node node : doc->select_nodes("//*[local-name()='t']"))
            text += QString::fromUtf8(node.node().child_value());
        texts << text.simplified();
    }
    return texts;
}

}  // namespace drennic::testing
