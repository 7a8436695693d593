// Writes whole "XEK5" scenario files: the tables, and code assembled from
// text runs, commands with (id, expression) parameters and labels that may
// be referenced before they are placed. Used by the tests, the fuzzers'
// seed corpora and the demo game.
#pragma once

#include "tools/assembler/Expression.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velto::tools {

struct Param {
    std::uint8_t id;
    Expr value;
};

class CodeBuilder {
public:
    // Places a label here; exported labels go to the "CZIT" table, the
    // others only serve as jump targets.
    void label(const std::string& name, bool exported = true);
    // Code-page-932 bytes as they stand in the code.
    void text(std::string_view bytes);
    void command(std::uint16_t number, const std::vector<Param>& params = {});
    // The end code 0x1A.
    void end();
    void raw(const std::vector<std::uint8_t>& bytes);
    // An expression on its own (0xFF appended), for tests of the reader.
    void expression(const Expr& e);

    std::uint32_t offset() const { return static_cast<std::uint32_t>(bytes_.size()); }

    struct Label {
        std::string name;
        std::uint32_t offset;
        bool exported;
    };
    const std::vector<Label>& labels() const { return labels_; }

    // The code with every label reference patched; throws
    // std::invalid_argument for a label that was never placed.
    std::vector<std::uint8_t> resolve() const;

private:
    void put(const Expr& e);

    std::vector<std::uint8_t> bytes_;
    std::vector<Label> labels_;
    std::vector<Expr::LabelFixup> fixups_;
};

struct Chunk {
    std::uint32_t tag;
    std::vector<std::uint8_t> payload;
    // Written in place of the payload's true size (broken files).
    std::optional<std::uint32_t> sizeField;
};

class ScenarioBuilder {
public:
    struct Local {
        std::string name;
        std::uint8_t type; // 0 integer, 1 string
    };

    void setVersion(std::uint32_t version) { version_ = version; }

    void option(const std::string& key, std::int32_t value);
    void option(const std::string& key, const std::string& value);
    void optionRaw(const std::string& key, std::uint8_t type, const std::string& bytes);

    int intVariable(const std::string& name, bool system = false);
    int boolVariable(const std::string& name, bool system = false);
    int stringVariable(const std::string& name, bool system = false);
    int function(const std::string& name, const std::vector<Local>& locals);
    void runtimeFile(const std::string& name);
    void explanation(const std::string& name, std::uint32_t value);
    int resource(const std::string& name, const std::string& type, const std::string& format,
                 const std::string& fileField);
    // A resource inside an archive: the name, a 0 byte and the u32 entry.
    int archiveResource(const std::string& name, const std::string& type, const std::string& format,
                        const std::string& archive, std::uint32_t entry);

    // The index of the resource declared under `name`, -1 when there is none.
    int findResource(const std::string& name) const;

    CodeBuilder& code() { return code_; }

    // The chunks in the order they are written; "ENDS" is not among them.
    // Tables that were never given a row are left out.
    std::vector<Chunk> chunks() const;

    // The whole file.
    std::vector<std::uint8_t> build() const;
    bool write(const std::string& path) const;

    // Any file, well-formed or not: magic, version, the chunks, and "ENDS"
    // when asked.
    static std::vector<std::uint8_t> serialize(const std::vector<Chunk>& chunks,
                                               std::uint32_t version = 100000, bool withEnds = true,
                                               const char* magic = "XEK5");

private:
    struct Option {
        std::string key;
        std::uint8_t type;
        std::string value;
    };
    struct Variable {
        std::string name;
        bool system;
    };
    struct Function {
        std::string name;
        std::vector<Local> locals;
    };
    struct Resource {
        std::string name, type, format, fileField;
    };

    std::uint32_t version_ = 100000;
    std::vector<Option> options_;
    std::vector<Variable> intVariables_, boolVariables_, stringVariables_;
    std::vector<Function> functions_;
    std::vector<std::string> runtimeFiles_;
    std::vector<std::pair<std::string, std::uint32_t>> explanations_;
    std::vector<Resource> resources_;
    CodeBuilder code_;
};

// Writes bytes to a file; true on success.
bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace velto::tools
