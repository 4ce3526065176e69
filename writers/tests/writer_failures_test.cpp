#include "writers/csv_writer.h"
#include "writers/dlm_writer.h"
#include "writers/dup_writer.h"
#include "writers/lin_writer.h"
#include "writers/pbn_writer.h"

#include "writer_fixture.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using test::sampleIndex;
using test::WriterRun;

// A file that cannot be created: the format's message, and its path emptied so that its "Open"
// button no longer offers the file an earlier write produced.
TEST(WriterFailures, FileThatCannotBeCreated) {
    using Writer = Outcome (*)(const WriteContext&, OutputPaths&);
    const struct {
        Writer write;
        OutputFormatId format;
        const char* message;
        const char* extension;
    } cases[] = {
        {writePbn, OutputFormatId::Pbn, "Failed to create PBN file", ".pbn"},
        {writeCsv, OutputFormatId::Csv, "Failed to create CSV file", ".csv"},
        {writeLin, OutputFormatId::Lin, "Failed to create LIN file", ".lin"},
        {writeDlm, OutputFormatId::Dlm, "Failed to create DLM file", ".dlm"},
        {writeDup, OutputFormatId::Dup, "Failed to create DUP file", ".dup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        WriterRun run;
        run.setBoards(1, {sampleIndex(1)});
        run.context.outputBase = run.dir.file("missing folder/Club");
        run.paths[c.format] = "earlier file";
        const Outcome outcome = c.write(run.context, run.paths);
        EXPECT_EQ(run.paths[c.format], "");
        EXPECT_TRUE(outcome.failed);
        // The message goes on to name the file and the system's reason.
        const std::string file = run.context.outputBase + c.extension;
        EXPECT_EQ(outcome.file, file);
        EXPECT_EQ(outcome.notices, (std::vector<Notice>{{std::string(c.message) + "\n" + file +
                                                             ": No such file or directory",
                                                         "File error"}}));
    }
}

} // namespace
} // namespace kestrova
