// The compiled scenario ("XEK5" file): its code, options, variable and
// function declarations, runtime file list, resource table and code labels,
// read once at start-up and looked up by the rest of the engine.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zolib2 {
class InputStream;
class OutputStream;
} // namespace zolib2

namespace qor {

class ImageCache;
class ResourceReadCheckList;

// The unscrambled byte code.
struct CodeImage {
    std::uint32_t size = 0;
    std::unique_ptr<std::uint8_t[]> data;
};

struct ResourceRecord {
    std::string name;
    std::string type;
    std::string format;
    std::string fileField;
};

class XekReader {
public:
    static constexpr std::uint32_t MinVersion = 100000;
    static constexpr std::uint32_t MaxVersion = 101000;

    struct Option {
        std::uint32_t type; // 0 integer, 1 string, 2 (four bytes or more)
        std::string value;  // the raw bytes
    };
    struct CodeLabel {
        std::string name;
        std::uint32_t offset;
    };
    struct VariableDecl {
        std::string name;
        bool system; // kept in the system context file
    };
    struct LocalDecl {
        std::string name;
        std::uint32_t type; // 0 integer, 1 string
    };
    struct FunctionDecl {
        std::string name;
        std::vector<LocalDecl> locals;
    };
    struct Explanation {
        std::string name;
        std::uint32_t value;
    };

    XekReader();
    ~XekReader();
    XekReader(const XekReader&) = delete;
    XekReader& operator=(const XekReader&) = delete;

    // Reads the whole file (a native path). False on a missing or malformed
    // file; the tables read so far stay as they are.
    bool open(const char* path);

    int getOptionInt(const std::string& key, int defaultValue) const;
    const std::string* getOptionString(const std::string& key, const std::string* defaultValue) const;
    const Option* getOption(const std::string& key) const;

    int getRuntimeFileCount() const { return static_cast<int>(runtimeFiles_.size()); }
    const std::string* getRuntimeFile(std::uint32_t i) const;

    int getIntVariableCount() const { return static_cast<int>(intVariables_.size()); }
    int getBoolVariableCount() const { return static_cast<int>(boolVariables_.size()); }
    int getStringVariableCount() const { return static_cast<int>(stringVariables_.size()); }
    const VariableDecl* getIntVariableDecl(int i) const;
    const VariableDecl* getBoolVariableDecl(int i) const;
    const VariableDecl* getStringVariableDecl(int i) const;
    int findIntVariable(const std::string& name) const;
    int findBoolVariable(const std::string& name) const;
    int findStringVariable(const std::string& name) const;

    int getFunctionCount() const { return static_cast<int>(functions_.size()); }
    const FunctionDecl* getFunctionDecl(std::uint32_t i) const;
    const LocalDecl* getLocalDecl(std::uint32_t function, std::uint32_t local) const;
    int findFunction(const std::string& name) const;

    CodeImage* getCodeImage() { return code_.get(); }
    const CodeImage* getCodeImage() const { return code_.get(); }

    const CodeLabel* findCodeLabel(const std::string& name) const;
    // The label a saved position is written relative to.
    const CodeLabel* findCodeLabelBefore(std::uint32_t offset) const;
    const std::vector<CodeLabel>& getCodeLabels() const { return labels_; }

    int getResourceCount() const { return static_cast<int>(resources_.size()); }
    // Every successful lookup marks the resource seen in the attached list.
    const ResourceRecord* getResource(int index) const;
    int findResource(const std::string& name) const;

    const std::vector<Explanation>& getExplanations() const { return explanations_; }

    // The scenario's folder: a native path ending in '/'.
    const std::string& getDirectory() const { return directory_; }

    void setResourceReadCheckList(ResourceReadCheckList* list) { readCheckList_ = list; }
    // The engine's cache that getImageResource shares pictures through;
    // without one every request loads anew.
    void setImageCache(ImageCache* cache) { imageCache_ = cache; }
    ImageCache* getImageCache() const { return imageCache_; }

    // Which chunks were present.
    bool hasRuntimeFiles() const { return runtimeFilesLoaded_; }
    bool hasOptions() const { return optionsLoaded_; }
    bool hasCodeLabels() const { return labelsLoaded_; }
    bool hasVariables() const { return variablesLoaded_; }
    bool hasFunctions() const { return functionsLoaded_; }
    bool hasExplanations() const { return explanationsLoaded_; }
    bool hasResources() const { return resourcesLoaded_; }

private:
    class ChunkParser;

    void readChunks(zolib2::InputStream& in, std::int64_t fileSize);
    void parseOptions(ChunkParser& p);
    void parseVariables(ChunkParser& p);
    void parseFunctions(ChunkParser& p);
    void parseRuntimeFiles(ChunkParser& p);
    void parseExplanations(ChunkParser& p);
    void parseResources(ChunkParser& p);
    void parseCodeLabels(ChunkParser& p);

    std::string directory_;
    ResourceReadCheckList* readCheckList_ = nullptr;
    ImageCache* imageCache_ = nullptr;

    bool runtimeFilesLoaded_ = false;
    std::vector<std::string> runtimeFiles_;
    bool optionsLoaded_ = false;
    std::map<std::string, Option> options_;
    bool labelsLoaded_ = false;
    std::vector<CodeLabel> labels_;
    bool variablesLoaded_ = false;
    std::vector<VariableDecl> intVariables_;
    std::vector<VariableDecl> boolVariables_;
    std::vector<VariableDecl> stringVariables_;
    bool functionsLoaded_ = false;
    std::vector<FunctionDecl> functions_;
    bool explanationsLoaded_ = false;
    std::vector<Explanation> explanations_;
    std::unique_ptr<CodeImage> code_;
    bool resourcesLoaded_ = false;
    std::vector<ResourceRecord> resources_;
};

// Saved records keep code positions as (label name, distance) and resources
// by name, so a save survives a rebuild of the scenario.
bool writeCodePosition(zolib2::OutputStream& out, std::uint32_t offset, const XekReader* reader);
bool readCodePosition(zolib2::InputStream& in, std::uint32_t* out, const XekReader* reader);
bool writeResourceReference(zolib2::OutputStream& out, int index, const XekReader* reader);
bool readResourceReference(zolib2::InputStream& in, int* outIndex, const XekReader* reader);

} // namespace qor
