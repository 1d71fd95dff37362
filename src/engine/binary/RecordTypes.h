#pragma once

// The record types this route reads or writes, PowerPoint's and the OfficeArt drawing's, named
// once: every file of the route compares and writes types through these names.

#include <cstdint>

namespace drennic::engine::binary::rt {

// --- PowerPoint records --------------------------------------------------------------------------

inline constexpr std::uint16_t kDocument = 0x03E8;  // DocumentContainer
inline constexpr std::uint16_t kDocumentAtom = 0x03E9;
inline constexpr std::uint16_t kSlide = 0x03EE;  // SlideContainer
inline constexpr std::uint16_t kSlideAtom = 0x03EF;
inline constexpr std::uint16_t kNotes = 0x03F0;  // NotesContainer
inline constexpr std::uint16_t kSlidePersistAtom = 0x03F3;
inline constexpr std::uint16_t kMainMaster = 0x03F8;              // MainMasterContainer
inline constexpr std::uint16_t kSlideShowSlideInfoAtom = 0x03F9;  // a slide's transition
inline constexpr std::uint16_t kSlideShowDocInfoAtom = 0x0401;
inline constexpr std::uint16_t kExObjList = 0x0409;        // ExObjListContainer
inline constexpr std::uint16_t kDrawingGroup = 0x040B;     // the document's OfficeArt drawing group
inline constexpr std::uint16_t kDrawing = 0x040C;          // PPDrawing: a sheet's OfficeArt drawing
inline constexpr std::uint16_t kNamedShows = 0x0410;       // NamedShowsContainer
inline constexpr std::uint16_t kNamedShow = 0x0411;        // NamedShowContainer
inline constexpr std::uint16_t kNamedShowSlides = 0x0412;  // NamedShowSlidesAtom
inline constexpr std::uint16_t kSoundCollection = 0x07E4;  // SoundCollectionContainer
inline constexpr std::uint16_t kSound = 0x07E6;            // SoundContainer
inline constexpr std::uint16_t kColorSchemeAtom = 0x07F0;
inline constexpr std::uint16_t kExObjRefAtom = 0x0BC1;     // a shape's external object
inline constexpr std::uint16_t kPlaceholderAtom = 0x0BC3;  // OEPlaceholderAtom
inline constexpr std::uint16_t kTextHeaderAtom = 0x0F9F;  // the kind of the text after it
inline constexpr std::uint16_t kTextCharsAtom = 0x0FA0;   // text in UTF-16
inline constexpr std::uint16_t kTextBytesAtom = 0x0FA8;   // text of one byte a character
inline constexpr std::uint16_t kCString = 0x0FBA;
inline constexpr std::uint16_t kExOleObjAtom = 0x0FC3;
inline constexpr std::uint16_t kExOleEmbed = 0x0FCC;  // ExOleEmbedContainer
inline constexpr std::uint16_t kExOleLink = 0x0FCE;   // ExOleLinkContainer
inline constexpr std::uint16_t kExHyperlinkAtom = 0x0FD3;
inline constexpr std::uint16_t kExHyperlink = 0x0FD7;        // ExHyperlinkContainer
inline constexpr std::uint16_t kExControl = 0x0FEE;          // ExControlContainer
inline constexpr std::uint16_t kSlideListWithText = 0x0FF0;  // SlideListWithTextContainer
inline constexpr std::uint16_t kAnimationInfoAtom = 0x0FF1;
inline constexpr std::uint16_t kInteractiveInfoAtom = 0x0FF3;
inline constexpr std::uint16_t kUserEditAtom = 0x0FF5;
inline constexpr std::uint16_t kCurrentUserAtom = 0x0FF6;
inline constexpr std::uint16_t kExMediaAtom = 0x1004;
inline constexpr std::uint16_t kExVideo = 0x1005;     // ExVideoContainer
inline constexpr std::uint16_t kExAviMovie = 0x1006;  // ExAviMovieContainer
inline constexpr std::uint16_t kExMciMovie = 0x1007;  // ExMCIMovieContainer
inline constexpr std::uint16_t kExMidiAudio = 0x100D;
inline constexpr std::uint16_t kExCdAudio = 0x100E;
inline constexpr std::uint16_t kExWavAudioEmbedded = 0x100F;
inline constexpr std::uint16_t kExWavAudioLink = 0x1010;
inline constexpr std::uint16_t kExWavAudioEmbeddedAtom = 0x1013;
inline constexpr std::uint16_t kPersistDirectoryAtom = 0x1772;
inline constexpr std::uint16_t kVisualShapeAtom = 0x2AFB;  // an animation's target: a shape or a sound

// --- OfficeArt records ---------------------------------------------------------------------------

inline constexpr std::uint16_t kDggContainer = 0xF000;     // the drawing group's records
inline constexpr std::uint16_t kBStoreContainer = 0xF001;  // the BLIP store
inline constexpr std::uint16_t kDgContainer = 0xF002;      // a drawing
inline constexpr std::uint16_t kSpgrContainer = 0xF003;    // a group of shapes
inline constexpr std::uint16_t kSpContainer = 0xF004;      // a shape
inline constexpr std::uint16_t kFbse = 0xF007;             // a BLIP store entry
inline constexpr std::uint16_t kFsp = 0xF00A;              // a shape's id and flags
inline constexpr std::uint16_t kFopt = 0xF00B;             // primary property table
inline constexpr std::uint16_t kClientData = 0xF011;
inline constexpr std::uint16_t kBlipJpeg = 0xF01D;
inline constexpr std::uint16_t kBlipPng = 0xF01E;
inline constexpr std::uint16_t kBlipDib = 0xF01F;
inline constexpr std::uint16_t kBlipTiff = 0xF029;
inline constexpr std::uint16_t kBlipJpegCmyk = 0xF02A;
inline constexpr std::uint16_t kSecondaryFopt = 0xF121;  // secondary property table
inline constexpr std::uint16_t kTertiaryFopt = 0xF122;   // tertiary property table

}  // namespace drennic::engine::binary::rt
