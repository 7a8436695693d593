// Writes the seed inputs of the text_records fuzz target: seeds_text_records
// FOLDER. Each seed is the reader's selector byte (0 frame, 1 history,
// 2 wait mark, 3 text feeder, 4 text commands) and a record.
#include "tools/assembler/ScenarioBuilder.h"
#include "tools/stage/TextRecordSamples.h"

#include <algorithm>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_text_records FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const struct {
        const char* name;
        std::uint8_t selector;
        std::vector<velto::tools::Record> records;
    } kinds[] = {
        {"frame", 0, velto::tools::sampleTextFrameRecords()},
        {"history", 1, velto::tools::sampleTextHistoryRecords()},
        {"wait_mark", 2, velto::tools::sampleTextWaitMarkRecords()},
        {"feeder", 3, velto::tools::sampleTextFeederRecords()},
        {"text_commands", 4, velto::tools::sampleTextCmdRecords()},
    };
    for (const auto& kind : kinds) {
        for (std::size_t i = 0; i < kind.records.size(); ++i) {
            std::vector<std::uint8_t> bytes(kind.records[i].size() + 1, kind.selector);
            std::copy(kind.records[i].begin(), kind.records[i].end(), bytes.begin() + 1);
            std::string name = std::string(kind.name) + "_" + std::to_string(i);
            if (!velto::tools::writeBytes(folder + "/" + name, bytes)) {
                std::fprintf(stderr, "seeds_text_records: cannot write %s\n", name.c_str());
                return 1;
            }
        }
    }
    return 0;
}
