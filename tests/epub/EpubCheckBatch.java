// Validates several books in one run of epubcheck (one JVM start instead of one per book):
// one line "RESULT fatals=F errors=E warnings=W PATH" per book on standard output, epubcheck's
// own messages on standard error. Run as: java -cp epubcheck.jar EpubCheckBatch.java BOOK...
import com.adobe.epubcheck.api.EpubCheck;
import com.adobe.epubcheck.util.DefaultReportImpl;
import java.io.File;

public class EpubCheckBatch {
    public static void main(String[] args) {
        for (String path : args) {
            DefaultReportImpl report = new DefaultReportImpl(path);
            new EpubCheck(new File(path), report).doValidate();
            System.out.println("RESULT fatals=" + report.getFatalErrorCount() + " errors="
                               + report.getErrorCount() + " warnings=" + report.getWarningCount()
                               + " " + path);
        }
    }
}
