#include "writers/csv_writer.h"
#include "writers/dlm_writer.h"
#include "writers/dup_writer.h"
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
    using Writer = void (*)(const WriteContext&, OutputPaths&, Notifier&);
    const struct {
        Writer write;
        std::string OutputPaths::*path;
        const char* message;
    } cases[] = {
        {writePbn, &OutputPaths::pbn, "Failed to create PBN file"},
        {writeCsv, &OutputPaths::csv, "Failed to create CSV file"},
        {writeDlm, &OutputPaths::dlm, "Failed to create DLM file"},
        {writeDup, &OutputPaths::dup, "Failed to create DUP file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        WriterRun run;
        run.setBoards(1, {sampleIndex(1)});
        run.context.outputBase = run.dir.file("missing folder/Club");
        run.paths.*c.path = "earlier file";
        c.write(run.context, run.paths, run.notifier);
        EXPECT_EQ(run.paths.*c.path, "");
        EXPECT_EQ(run.notifier.messages, (std::vector<test::Message>{{c.message, "File error"}}));
    }
}

} // namespace
} // namespace kestrova
