#pragma once

// Inside the sniff module: the media types an OpenDocument presentation names itself by, in a
// package's mimetype entry or on a flat document's root element.

namespace drennic::sniff {

inline constexpr char kPresentationType[] = "application/vnd.oasis.opendocument.presentation";
inline constexpr char kPresentationTemplateType[] = "application/vnd.oasis.opendocument.presentation-template";

}  // namespace drennic::sniff
