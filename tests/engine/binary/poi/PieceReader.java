// Reads PowerPoint 97-2003 decks with Apache POI's HSLF, a reader written apart from Drennic's, and
// prints for each file given, in order:
//   deck <path>
//   slides <count>                     or   failed <exception>
//   first <number>                     the document's first slide number
//   slide <texts>                      one line a slide, in order
// A slide's texts are its text boxes' texts, then its notes page's after "|notes|", each escaped
// (\\, \n for a paragraph or line break, \t) and ended by a tab; then after "|pictures|" the size
// and hash of the picture of each picture shape (groups' too) or "missing" where POI finds none,
// and its background's fill type and picture. Run as a single-file program:
//   java -cp /usr/share/java/poi-scratchpad.jar PieceReader.java FILE...
// One JVM for many files: starting Java costs more than reading a deck.

import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.List;
import org.apache.poi.hslf.usermodel.HSLFFill;
import org.apache.poi.hslf.usermodel.HSLFGroupShape;
import org.apache.poi.hslf.usermodel.HSLFNotes;
import org.apache.poi.hslf.usermodel.HSLFPictureData;
import org.apache.poi.hslf.usermodel.HSLFPictureShape;
import org.apache.poi.hslf.usermodel.HSLFShape;
import org.apache.poi.hslf.usermodel.HSLFSheet;
import org.apache.poi.hslf.usermodel.HSLFSlide;
import org.apache.poi.hslf.usermodel.HSLFSlideShow;
import org.apache.poi.hslf.usermodel.HSLFSlideShowImpl;
import org.apache.poi.hslf.usermodel.HSLFTextParagraph;

public class PieceReader {
    public static void main(String[] args) throws Exception {
        PrintStream out = new PrintStream(System.out, false, StandardCharsets.UTF_8);
        for (String path : args) {
            out.println("deck " + path);
            try (HSLFSlideShow show = new HSLFSlideShow(new HSLFSlideShowImpl(path))) {
                List<HSLFSlide> slides = show.getSlides();
                StringBuilder lines = new StringBuilder("slides " + slides.size() + "\n");
                lines.append("first ").append(show.getDocumentRecord().getDocumentAtom().getFirstSlideNum()).append('\n');
                for (HSLFSlide slide : slides) {
                    lines.append("slide ").append(texts(slide));
                    HSLFNotes notes = slide.getNotes();
                    lines.append("|notes|\t").append(notes == null ? "" : texts(notes));
                    lines.append("|pictures|\t").append(pictures(slide.getShapes()));
                    if (slide.getBackground() != null) {
                        HSLFFill fill = slide.getBackground().getFill();
                        lines.append("background ").append(fill.getFillType()).append(' ');
                        lines.append(fill.getPictureData() == null ? "\t" : picture(fill.getPictureData()));
                    }
                    lines.append('\n');
                }
                out.print(lines);
            } catch (Exception | Error e) {  // a deck POI cannot read is a result, not the end of the run
                out.println("failed " + escape(e.toString()));
            }
        }
        out.flush();
    }

    static String texts(HSLFSheet sheet) {
        StringBuilder texts = new StringBuilder();
        for (List<HSLFTextParagraph> box : sheet.getTextParagraphs())
            texts.append(escape(HSLFTextParagraph.getRawText(box))).append('\t');
        return texts.toString();
    }

    static String pictures(List<HSLFShape> shapes) {
        StringBuilder pictures = new StringBuilder();
        for (HSLFShape shape : shapes) {
            if (shape instanceof HSLFGroupShape)
                pictures.append(pictures(((HSLFGroupShape) shape).getShapes()));
            else if (shape instanceof HSLFPictureShape)
                pictures.append(picture(((HSLFPictureShape) shape).getPictureData()));
        }
        return pictures.toString();
    }

    static String picture(HSLFPictureData data) {
        return data == null ? "missing\t" : data.getData().length + ":" + Arrays.hashCode(data.getData()) + "\t";
    }

    static String escape(String text) {
        return text.replace("\\", "\\\\").replace("\r", "\\n").replace("\n", "\\n").replace("\u000b", "\\n")
            .replace("\t", "\\t");
    }
}
