#pragma once

// Part names in one normal form. A part name is a URI path; the engine holds it decoded (no
// percent-encoding), without the leading "/" ("ppt/media/image 1.png"). Names compare without
// regard to case, as the package format says. ZIP entry names, content-type part names and
// relationship targets all come to this form through the functions here, and go back to the
// encoded form only when written.

#include <QString>

namespace drennic::engine::opc {

// A name as written in a ZIP entry or a content-type override ("/ppt/media/image%201.png") in the
// normal form ("ppt/media/image 1.png"): percent-encoding decoded, leading "/" dropped.
QString PartNameFromUri(const QString& uri);
// The encoded form for writing ("ppt/media/image%201.png"): characters a URI path cannot hold
// as they are (space, "%", non-ASCII, ...) percent-encoded as UTF-8; "/" separates segments.
QString PartNameToUri(const QString& part);
// The key two names that name the same part share (case folded).
QString PartKey(const QString& part);

// Resolves a relationship target (a relative or absolute URI reference) against the part it
// belongs to ("" for the package root) by the URI rules: "." segments go, ".." removes the
// segment before it, and ".." above the root stays at the root. A fragment or query is cut.
QString ResolvePartName(const QString& sourcePart, const QString& target);
// Whether resolving the target needed ".." above the root (written targets should not).
bool ClimbsAboveRoot(const QString& sourcePart, const QString& target);
// An encoded target for `part` relative to the folder of `sourcePart`.
QString RelativeTarget(const QString& sourcePart, const QString& part);

// The extension of the part's last segment, lower-case ("" when none).
QString PartExtension(const QString& part);

}  // namespace drennic::engine::opc
