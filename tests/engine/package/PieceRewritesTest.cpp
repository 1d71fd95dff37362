// The rewrites of a piece's deck-wide parts and of its dead links, on XML alone: small parts in,
// the part as the piece writes it out.

#include "engine/package/LinkRewrites.h"
#include "engine/package/PieceRewrites.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace drennic::engine::package {
namespace {

// These are macros and not constants because the compiler joins only adjacent string literals,
// which is how they get into the XML texts below.
#define NS_P "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\""
#define NS_R "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
#define NS_A "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""

// The result owns the document. Where a test writes *Parse(...) inside a call, the document lives
// until the end of that statement, so nothing taken from it may be kept longer.
XmlDoc Parse(const char* xml) { return ParseXml(QByteArray(xml), QStringLiteral("Deck.pptx"), QStringLiteral("part")); }

// Expected and actual documents both go through this function, so a comparison is about their
// content and not about how the literals were laid out.
std::string Text(const pugi::xml_document& doc) { return FormatXml(doc).toStdString(); }

// Four slides (ids 256-259 under rId2-rId5), two masters, two sections and two custom shows.
const char* const kPresentation =
    "<p:presentation " NS_P " " NS_R
    ">"
    "<p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/>"
    "<p:sldMasterId id=\"2147483650\" r:id=\"rId10\"/></p:sldMasterIdLst>"
    "<p:sldIdLst><p:sldId id=\"256\" r:id=\"rId2\"/><p:sldId id=\"257\" r:id=\"rId3\"/>"
    "<p:sldId id=\"258\" r:id=\"rId4\"/><p:sldId id=\"259\" r:id=\"rId5\"/></p:sldIdLst>"
    "<p:custShowLst><p:custShow name=\"Start\" id=\"0\"><p:sldLst><p:sld r:id=\"rId2\"/><p:sld r:id=\"rId3\"/>"
    "</p:sldLst></p:custShow><p:custShow name=\"End\" id=\"1\"><p:sldLst><p:sld r:id=\"rId5\"/></p:sldLst>"
    "</p:custShow></p:custShowLst>"
    "<p:extLst><p:ext uri=\"{521415D9-36F7-43E2-AB2F-B90AF26B5E84}\">"
    "<p14:sectionLst xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\">"
    "<p14:section name=\"A\" id=\"{A}\"><p14:sldIdLst><p14:sldId id=\"256\"/><p14:sldId id=\"257\"/>"
    "</p14:sldIdLst></p14:section><p14:section name=\"B\" id=\"{B}\"><p14:sldIdLst><p14:sldId id=\"258\"/>"
    "<p14:sldId id=\"259\"/></p14:sldIdLst></p14:section></p14:sectionLst></p:ext></p:extLst>"
    "</p:presentation>";

// The piece's slides given as the position in the piece of each of the four source slides.
PieceSlides SlidesAt(std::vector<int> positions) {
    // The index is the source slide and the value its position in the piece, with -1 for a slide
    // left out. For {-1, -1, 1, 0} the ids are 258 and 259, and slide 259 comes first in the
    // piece.
    PieceSlides slides;
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (positions[i] >= 0) slides.ids.insert(std::uint32_t(256 + i));
    // Moved only now, because the loop above still reads the positions.
    slides.positions = std::move(positions);
    // Gives the 0-based source slide behind a relationship id, and -1 for an id that belongs to no
    // slide, such as the master's rId1. The table is static, so the lookup captures nothing and
    // can outlive this call.
    slides.sourceSlideOfRelId = [](const char* relId) {
        static const std::map<std::string, int> bySlide{{"rId2", 0}, {"rId3", 1}, {"rId4", 2}, {"rId5", 3}};
        auto it = bySlide.find(relId);
        return it == bySlide.end() ? -1 : it->second;
    };
    return slides;
}

// What a presentation.xml lists, one list per line: attribute values of the entries in order.
std::string Lists(const pugi::xml_document& doc) {
    // Relationship attributes are found through the namespace prefixes the document itself
    // declares, not by assuming the prefix r.
    const Prefixes prefixes = RelationshipPrefixes(doc);
    const pugi::xml_node root = RootElement(doc);
    std::string out = "masters:";
    for (pugi::xml_node master : Child(root, "sldMasterIdLst").children())
        out += std::string(" ") + RelationshipAttribute(master, prefixes).value();
    // Tells a list that is missing from one that is there but empty. Iterating the children of a
    // missing node is harmless in pugixml and adds nothing.
    out += Child(root, "sldIdLst") ? " | slides:" : " | no slide list";
    for (pugi::xml_node slide : Child(root, "sldIdLst").children())
        out += std::string(" ") + slide.attribute("id").value();
    out += Child(root, "custShowLst") ? " | shows:" : " | no shows";
    for (pugi::xml_node show : Child(root, "custShowLst").children()) {
        out += std::string(" ") + show.attribute("name").value() + "(";
        for (pugi::xml_node slide : Child(show, "sldLst").children())
            out += std::string(" ") + RelationshipAttribute(slide, prefixes).value();
        out += " )";
    }
    const pugi::xml_node sections = ChildPath(root, QStringLiteral("extLst/ext/sectionLst"));
    // This looks at the extension list as a whole, so one left behind without any sections would
    // print "sections:" with nothing after it and fail the comparison.
    out += Child(root, "extLst") ? " | sections:" : " | no extensions";
    for (pugi::xml_node section : sections.children()) {
        out += std::string(" ") + section.attribute("name").value() + "(";
        for (pugi::xml_node slide : Child(section, "sldIdLst").children())
            out += std::string(" ") + slide.attribute("id").value();
        out += " )";
    }
    return out;
}

TEST(PieceRewrites, PresentationKeepsThePiecesSlidesSectionsShowsAndMasters) {
    struct Case {
        const char* name;
        std::vector<int> positions;
        std::set<QString> keptMasterRelIds;
        std::string lists;
        // Shows are reported by id, not by name: "0" is Start and "1" is End.
        std::set<QString> droppedShows;
    };
    // A show or section survives as long as one of its slides does: with slides 257 and 258 kept,
    // Start shrinks to rId3, while End loses its only slide, rId5, and is dropped. In the third
    // case the slide list follows the piece's order, 259 258, but the section keeps the source's,
    // 258 259. With no slides the lists disappear entirely instead of staying empty, while the
    // masters depend only on the ids passed in.
    const Case cases[] = {
        {"first two slides",
         {0, 1, -1, -1},
         {"rId1"},
         "masters: rId1 | slides: 256 257 | shows: Start( rId2 rId3 ) | sections: A( 256 257 )",
         {"1"}},
        {"a show and a section partly kept",
         {-1, 0, 1, -1},
         {"rId1", "rId10"},
         "masters: rId1 rId10 | slides: 257 258 | shows: Start( rId3 ) | sections: A( 257 ) B( 258 )",
         {"1"}},
        {"slides in another order than the source's",
         {-1, -1, 1, 0},
         {"rId10"},
         "masters: rId10 | slides: 259 258 | shows: End( rId5 ) | sections: B( 258 259 )",
         {"0"}},
        {"no slide",
         {-1, -1, -1, -1},
         {"rId1"},
         "masters: rId1 | no slide list | no shows | no extensions",
         {"0", "1"}},
    };
    const XmlDoc source = Parse(kPresentation);
    // One source document serves all the cases, so a rewrite that changed it would also spoil the
    // cases after it.
    const std::string before = Text(*source);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PiecePresentation piece = PresentationForPiece(*source, SlidesAt(c.positions), c.keptMasterRelIds);
        EXPECT_EQ(Lists(*piece.doc), c.lists);
        EXPECT_EQ(piece.droppedShows, c.droppedShows);
    }
    EXPECT_EQ(Text(*source), before);  // the source is left as it was
}

// With every slide at its own place and both masters kept there is nothing to drop, so any
// difference would be an unwanted side effect of the rewrite.
TEST(PieceRewrites, PresentationOfAllSlidesIsTheSourceByteForByte) {
    const XmlDoc source = Parse(kPresentation);
    const PiecePresentation piece = PresentationForPiece(*source, SlidesAt({0, 1, 2, 3}), {"rId1", "rId10"});
    EXPECT_EQ(Text(*piece.doc), Text(*source));
    EXPECT_TRUE(piece.droppedShows.empty());
}

TEST(PieceRewrites, MasterRelIdsAreListedInOrder) {
    EXPECT_EQ(MasterRelIds(*Parse(kPresentation)), (std::vector<QString>{"rId1", "rId10"}));
    // A presentation without a master list gives an empty result, not a failure.
    EXPECT_TRUE(MasterRelIds(*Parse("<p:presentation " NS_P "/>")).empty());
}

TEST(PieceRewrites, ShowSettingsFallBackToAllSlidesWhenWhatTheyShowIsGone) {
    struct Case {
        const char* showPr;
        std::set<QString> droppedShows;
        const char* expected;  // nullptr: no change
    };
    // A slide range is replaced whatever its numbers, since they count the source's slides: even 1
    // to 2 becomes all slides. A custom show is replaced only if its id was dropped, so show 0
    // stays when only show 1 is gone. In the last case the replacement has to stand exactly where
    // the range stood, between its neighbours.
    const Case cases[] = {
        {"<p:sldRg st=\"2\" end=\"5\"/>", {}, "<p:sldAll/>"},
        {"<p:custShow id=\"1\"/>", {"1"}, "<p:sldAll/>"},
        {"<p:custShow id=\"0\"/>", {"1"}, nullptr},
        {"<p:sldAll/>", {"0"}, nullptr},
        {"<p:present/><p:sldRg st=\"1\" end=\"2\"/><p:penClr/>", {}, "<p:present/><p:sldAll/><p:penClr/>"},
    };
    // Wraps the fragment in the same surroundings for input and expectation. The loop attribute is
    // there to show that the other settings of the element survive the rewrite.
    const auto props = [](const std::string& showPr) {
        return "<p:presentationPr " NS_P "><p:showPr loop=\"1\">" + showPr + "</p:showPr></p:presentationPr>";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.showPr);
        const XmlDoc doc = PresentationPropertiesForPiece(*Parse(props(c.showPr).c_str()), c.droppedShows);
        // A null document means that the part needs no change, which is not the same as an empty
        // document.
        if (!c.expected) {
            EXPECT_FALSE(doc);
            continue;
        }
        ASSERT_TRUE(doc);
        EXPECT_EQ(Text(*doc), Text(*Parse(props(c.expected).c_str())));
    }
    // Without show settings there is nothing to fall back from, even though a show was dropped.
    EXPECT_FALSE(PresentationPropertiesForPiece(*Parse("<p:presentationPr " NS_P "/>"), {"0"}));
}

// app.xml with the given counts, heading pairs (name, count) and titles.
std::string AppXml(const SlideCounts& counts, const std::vector<std::pair<const char*, int>>& groups,
                   const QStringList& titles) {
    std::string xml =
        "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
        "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">";
    xml += "<Slides>" + std::to_string(counts.slides) + "</Slides><Notes>" + std::to_string(counts.notes) +
           "</Notes><HiddenSlides>" + std::to_string(counts.hidden) + "</HiddenSlides>";
    // Each group takes two entries, its name and its count, so two groups give a vector of size 4.
    xml += "<HeadingPairs><vt:vector size=\"" + std::to_string(2 * groups.size()) + "\" baseType=\"variant\">";
    for (const auto& [name, count] : groups)
        xml += std::string("<vt:variant><vt:lpstr>") + name + "</vt:lpstr></vt:variant><vt:variant><vt:i4>" +
               std::to_string(count) + "</vt:i4></vt:variant>";
    // The size comes from the titles themselves and not from the groups' counts, so a test can
    // build a file in which the two disagree.
    xml += "</vt:vector></HeadingPairs><TitlesOfParts><vt:vector size=\"" + std::to_string(titles.size()) +
           "\" baseType=\"lpstr\">";
    for (const QString& title : titles) xml += "<vt:lpstr>" + title.toStdString() + "</vt:lpstr>";
    // An element after the titles shows that the rewrite leaves what follows them alone.
    return xml + "</vt:vector></TitlesOfParts><Company/></Properties>";
}

TEST(PieceRewrites, AppPropertiesCountThePiecesSlidesAndListTheirTitles) {
    // The three counts differ in the piece, so a mix-up of slides, notes and hidden slides would
    // show.
    const SlideCounts deckCounts{4, 4, 4};
    const SlideCounts pieceCounts{2, 1, 0};
    struct Case {
        const char* name;
        std::string source;
        std::vector<int> positions;
        std::string expected;
    };
    // The titles form one flat list, and a group's share starts after the counts of the groups
    // before it. In the first case two fonts come first, so the slide titles are entries 3 to 6;
    // positions {-1, 0, -1, 1} keep Two and Four, and the group's count drops from 4 to 2. In the
    // second case the fonts come after the slide titles and must be kept although their place in
    // the list moves.
    const Case cases[] = {
        {"the slide titles group is found by its length",
         AppXml(deckCounts, {{"Fonts", 2}, {"Slide Titles", 4}}, {"Office", "Arial", "One", "Two", "Three", "Four"}),
         {-1, 0, -1, 1},
         AppXml(pieceCounts, {{"Fonts", 2}, {"Slide Titles", 2}}, {"Office", "Arial", "Two", "Four"})},
        {"a group after the slide titles keeps its titles",
         AppXml(deckCounts, {{"Slide Titles", 4}, {"Fonts", 2}}, {"One", "Two", "Three", "Four", "Office", "Arial"}),
         {0, 1, -1, -1},
         AppXml(pieceCounts, {{"Slide Titles", 2}, {"Fonts", 2}}, {"One", "Two", "Office", "Arial"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XmlDoc doc = AppPropertiesForPiece(*Parse(c.source.c_str()), SlidesAt(c.positions), pieceCounts);
        EXPECT_EQ(Text(*doc), Text(*Parse(c.expected.c_str())));
    }
}

TEST(PieceRewrites, AppPropertiesLeaveOutTitlesThatCannotBeToldApart) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> groups;
    };
    // The deck has four slides and the list eight titles. In the first case the counts add up, 4 +
    // 4 = 8, but either group could be the slides, and the name does not decide it. In the second,
    // Fonts is the only group of four, yet 4 + 1 is not 8, so the counts cannot be used to divide
    // the list. In the third they add up, 5 + 3 = 8, but no group has four entries.
    const Case cases[] = {
        {"two groups as long as the slide list", {{"Fonts", 4}, {"Slide Titles", 4}}},
        {"titles that do not add up", {{"Fonts", 4}, {"Slide Titles", 1}}},
        {"no group as long as the slide list", {{"Fonts", 5}, {"Slide Titles", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = AppXml({4, 0, 0}, c.groups, {"A", "B", "C", "D", "E", "F", "G", "H"});
        const XmlDoc doc = AppPropertiesForPiece(*Parse(xml.c_str()), SlidesAt({0, -1, -1, -1}), {1, 0, 0});
        // Both the heading pairs and the titles are removed, since one without the other would not
        // describe anything. The counts are still updated and Company stays.
        EXPECT_EQ(Text(*doc),
                  Text(*Parse("<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                              "extended-properties\" xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/"
                              "2006/docPropsVTypes\"><Slides>1</Slides><Notes>0</Notes><HiddenSlides>0"
                              "</HiddenSlides><Company/></Properties>")));
    }
}

TEST(PieceRewrites, AppPropertiesWithoutTitlesGetTheirCountsOnly) {
    // Counts that are present are replaced, 9 by 4 slides and 9 by 2 notes. The source has no
    // HiddenSlides element and none is added, although the piece has one hidden slide. Words is
    // not recounted.
    const XmlDoc doc =
        AppPropertiesForPiece(*Parse("<Properties><Slides>9</Slides><Notes>9</Notes><Words>12</Words></Properties>"),
                              SlidesAt({0, 1, 2, 3}), {4, 2, 1});
    EXPECT_EQ(Text(*doc), Text(*Parse("<Properties><Slides>4</Slides><Notes>2</Notes><Words>12</Words></Properties>")));
}

TEST(PieceRewrites, HiddenSlidesAndUsedRelationships) {
    // The attribute is an XML boolean, so both "0" and "false" hide the slide. A slide without it
    // is shown.
    const std::pair<const char*, bool> hidden[] = {
        {"<p:sld " NS_P " show=\"0\"/>", true},
        {"<p:sld " NS_P " show=\"false\"/>", true},
        {"<p:sld " NS_P " show=\"1\"/>", false},
        {"<p:sld " NS_P "/>", false},
    };
    for (const auto& [xml, isHidden] : hidden) EXPECT_EQ(IsHiddenSlide(*Parse(xml)), isHidden) << xml;

    // The slide uses two prefixes, one for each of the two relationship namespaces, and a plain
    // name attribute whose value only looks like a relationship id.
    const XmlDoc slide = Parse("<p:sld " NS_P " " NS_R
                               " xmlns:rel=\"http://purl.oclc.org/ooxml/officeDocument/"
                               "relationships\"><p:pic r:embed=\"rId2\"/><p:oleObj rel:id=\"rId7\" name=\"rId3\"/>"
                               "</p:sld>");
    EXPECT_TRUE(UsesRelationship(*slide, QStringLiteral("rId2")));
    EXPECT_TRUE(UsesRelationship(*slide, QStringLiteral("rId7")));   // strict namespace
    EXPECT_FALSE(UsesRelationship(*slide, QStringLiteral("rId3")));  // not a relationship attribute
}

// A slide with a jump (rId2), a picture through the same relationship, a hover link to a kept
// slide (rId3) and a link to a part that is not a listed slide (rId4).
const char* const kSlideWithLinks =
    "<p:sld " NS_P " " NS_R " " NS_A
    "><p:cSld><p:spTree>"
    "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Jump\"><a:hlinkClick r:id=\"rId2\" action=\"ppaction://hlinksldjump\"/>"
    "</p:cNvPr></p:nvSpPr></p:sp>"
    "<p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"Hover\"><a:hlinkHover r:id=\"rId3\"/></p:cNvPr></p:nvSpPr></p:sp>"
    "<p:sp><p:nvSpPr><p:cNvPr id=\"4\" name=\"Other\"><a:hlinkClick r:id=\"rId4\"/></p:cNvPr></p:nvSpPr></p:sp>"
    "<p:pic><p:blipFill><a:blip r:embed=\"rId2\"/></p:blipFill></p:pic>"
    "</p:spTree></p:cSld></p:sld>";

// A lookup of dead links from a table: relationship id -> the source slide it aimed at.
DeadLinkLookup DeadLinks(std::map<std::string, int> table) {
    // The lookup takes the table over, so it stays valid after the caller's temporary is gone. An
    // id missing from the table is a live link. That is different from -1, which stands for a dead
    // link that did not lead to a listed slide.
    return [table = std::move(table)](const char* relId) {
        auto it = table.find(relId);
        return it == table.end() ? kLiveLink : it->second;
    };
}

TEST(LinkRewrites, LinksThroughDroppedRelationshipsBecomeInertAndJumpsAreReported) {
    const XmlDoc source = Parse(kSlideWithLinks);
    // rId2 is dead and led to source slide 6, counted from 0. rId4 is dead but led to no listed
    // slide. rId3 is not in the table and therefore stays live.
    const DeadLinksRewrite rewrite = MakeDeadLinksInert(*source, DeadLinks({{"rId2", 6}, {"rId4", -1}}));
    ASSERT_TRUE(rewrite.doc);
    const std::vector<pugi::xml_node> links = HyperlinkElements(*rewrite.doc);
    ASSERT_EQ(links.size(), 3u);
    // The attribute is emptied and not removed: the link element stays in place with an action
    // that does nothing.
    EXPECT_STREQ(links[0].attribute("r:id").value(), "");
    EXPECT_STREQ(links[0].attribute("action").value(), "ppaction://noaction");
    EXPECT_STREQ(links[1].attribute("r:id").value(), "rId3");
    // A live link is not touched at all, so it does not gain an action either.
    EXPECT_FALSE(links[1].attribute("action"));
    EXPECT_STREQ(links[2].attribute("action").value(), "ppaction://noaction");
    // The dead relationship is also used by a picture. That reference has to be emptied too, or it
    // would name a relationship the piece no longer has.
    EXPECT_STREQ(ChildPath(RootElement(*rewrite.doc), QStringLiteral("cSld/spTree/pic/blipFill/blip"))
                     .attribute("r:embed")
                     .value(),
                 "");
    ASSERT_EQ(rewrite.jumps.size(), 1u);  // the link to a part that is no listed slide is no jump
    // The position is the link's index among the hyperlinks in document order, the same order
    // HyperlinkElements gives, so the link can be found again later.
    EXPECT_EQ(rewrite.jumps[0].position, 0);
    EXPECT_EQ(rewrite.jumps[0].sourceSlide, 6);
}

TEST(LinkRewrites, DroppedRelationshipsThatArePartOfASlideListOrUnusedChangeNothingElse) {
    const XmlDoc unused = Parse(kSlideWithLinks);
    // A dead relationship that nothing refers to gives no document, meaning the part can stay as
    // it is.
    EXPECT_FALSE(MakeDeadLinksInert(*unused, DeadLinks({{"rId9", 1}})).doc);

    const XmlDoc outline = Parse("<p:viewPr " NS_P " " NS_R
                                 "><p:outlineViewPr><p:sldLst><p:sld r:id=\"rId1\"/>"
                                 "<p:sld r:id=\"rId2\" collapse=\"1\"/><p:sld r:id=\"rId3\"/></p:sldLst>"
                                 "</p:outlineViewPr></p:viewPr>");
    // In a slide list a dead entry is removed whole, since an entry with an empty id would stand
    // for no slide. Only rId2 is left, with its collapse attribute.
    const DeadLinksRewrite rewrite = MakeDeadLinksInert(*outline, DeadLinks({{"rId1", 0}, {"rId3", 2}}));
    ASSERT_TRUE(rewrite.doc);
    EXPECT_EQ(Text(*rewrite.doc), Text(*Parse("<p:viewPr " NS_P " " NS_R "><p:outlineViewPr><p:sldLst>"
                                              "<p:sld r:id=\"rId2\" collapse=\"1\"/></p:sldLst>"
                                              "</p:outlineViewPr></p:viewPr>")));
    // The removed entries did lead to source slides 0 and 2, but they are not hyperlinks, so they
    // are not reported as jumps.
    EXPECT_TRUE(rewrite.jumps.empty());
}

TEST(LinkRewrites, LinksToDroppedCustomShowsBecomeInert) {
    // The id has to match as a whole, whether the action ends after it or goes on with another
    // parameter: dropping show 1 must not affect show 10. Show 0 was not dropped, and a jump to
    // the next slide is no custom show link.
    const char* const actions[][2] = {
        {"ppaction://customshow?id=1&return=true", "ppaction://noaction"},
        {"ppaction://customshow?id=1", "ppaction://noaction"},
        {"ppaction://customshow?id=10", "ppaction://customshow?id=10"},
        {"ppaction://customshow?id=0&return=true", "ppaction://customshow?id=0&return=true"},
        {"ppaction://hlinkshowjump?jump=nextslide", "ppaction://hlinkshowjump?jump=nextslide"},
    };
    std::string xml = "<p:sld " NS_P " " NS_A "><p:cSld><p:spTree>";
    // The actions contain &, which has to be escaped for the XML to parse. Parsing turns it back,
    // so the table can hold the plain text for both input and expectation.
    for (const auto& [action, expected] : actions)
        xml +=
            "<p:sp><a:hlinkClick action=\"" + QString::fromUtf8(action).toHtmlEscaped().toStdString() + "\"/></p:sp>";
    xml += "</p:spTree></p:cSld></p:sld>";
    const XmlDoc doc = Parse(xml.c_str());
    // This rewrites the given document in place and returns the number of links changed. Show 2
    // was dropped as well, but no link leads to it, so it adds nothing to the count.
    EXPECT_EQ(MakeCustomShowLinksInert(*doc, {"1", "2"}), 2);
    const std::vector<pugi::xml_node> links = HyperlinkElements(*doc);
    // The loop below uses the link's index to read the table, so it must not run if the sizes
    // differ.
    ASSERT_EQ(links.size(), std::size(actions));
    for (std::size_t i = 0; i < links.size(); ++i) EXPECT_STREQ(links[i].attribute("action").value(), actions[i][1]);
}

}  // namespace
}  // namespace drennic::engine::package
