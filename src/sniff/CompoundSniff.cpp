#include "sniff/CompoundSniff.h"

#include "gsf/LibGsf.h"

#include <QStringList>
#include <optional>

namespace drennic::sniff {

namespace {

// Owns one GObject reference.
template <typename T>
class Ref {
public:
    explicit Ref(T* object) : object_(object) {}
    ~Ref() {
        if (object_) gsf::Gsf().object_unref(object_);
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* get() const { return object_; }

private:
    T* object_;
};

// The names at the root of the directory; null when libgsf cannot read the directory.
std::optional<QStringList> RootNames(GsfInput* input) {
    if (!input) return std::nullopt;
    Ref<GsfInfile> root(gsf::Gsf().infile_msole_new(input, nullptr));
    if (!root.get()) return std::nullopt;
    QStringList names;
    const int count = gsf::Gsf().infile_num_children(root.get());
    for (int i = 0; i < count; ++i)
        if (const char* name = gsf::Gsf().infile_name_by_index(root.get(), i)) names << QString::fromUtf8(name);
    return names;
}

// Directory names compare without regard to case.
bool Holds(const QStringList& names, const char* name) {
    return names.contains(QLatin1String(name), Qt::CaseInsensitive);
}

Sniffed FromRootNames(const QStringList& names) {
    if (Holds(names, "EncryptedPackage") || Holds(names, "EncryptedSummary"))
        return {Content::EncryptedCompound, Route::Package};
    // Saved for PowerPoint 95 and 97 at once, the root stream holds the 95 deck and a storage the 97
    // one, which the binary route reads.
    if (Holds(names, "PP97_DUALSTORAGE")) return {Content::Binary, Route::Binary};
    if (Holds(names, "PowerPoint Document")) return {Content::Binary, Route::Binary};
    if (Holds(names, "PP40"))
        return {Content::Binary, Route::LibreOffice, nullptr, QStringLiteral("it is a PowerPoint 4 deck")};
    return {Content::OtherCompound, Route::LibreOffice};
}

// A directory libgsf cannot read is left to LibreOffice, whose reader forgives more.
Sniffed SniffCompound(GsfInput* input) {
    const std::optional<QStringList> names = RootNames(input);
    return names ? FromRootNames(*names) : Sniffed{Content::OtherCompound, Route::LibreOffice};
}

}  // namespace

Sniffed SniffCompoundFile(const InputFile& file) {
    const gsf::StreamInput opened = gsf::InputOver(file);
    Ref<GsfInput> input(opened.input);  // goes before the stream
    return SniffCompound(input.get());
}

Sniffed SniffCompoundBytes(QByteArrayView bytes) {
    Ref<GsfInput> input(
        gsf::Gsf().input_memory_new(reinterpret_cast<const guint8*>(bytes.data()), gsf_off_t(bytes.size()), FALSE));
    return SniffCompound(input.get());
}

}  // namespace drennic::sniff
