#pragma once
// Parsed scene documents and the errors that point into them. Every bad value is reported as
// "FILE: JSON-POINTER: what is wrong", so a level designer can go straight to it.
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

#include "engine/core/types.h"

namespace eng::scene {

/// Guards against broken or hostile files; real content stays far below.
struct LoadLimits {
    int maxJsonDepth = 64;
    int maxTemplateNesting = 8;
    size_t maxObjects = 200000;
    // Numbers, strings, arrays and objects together: room for maxObjects objects of forty values.
    size_t maxJsonValues = 8000000;
    size_t maxFileBytes = size_t{32} << 20;
};

/// Bad scene data: the file, where in it (a JSON pointer, or a line and column when the file does
/// not parse) and what is wrong.
struct DataError {
    std::string file;
    std::string where;
    std::string message;
    std::string line() const { return file + ": " + where + ": " + message; }
};

class DataException : public std::exception {
public:
    explicit DataException(DataError e) : error_(std::move(e)) {}
    const DataError& error() const { return error_; }
    const char* what() const noexcept override { return error_.message.c_str(); }

private:
    DataError error_;
};

/// A file's text with the name errors show for it.
struct SourceText {
    std::string label;
    std::string text;
};

struct SourceDoc {
    std::string label;
    Json root;
};

/// Parses `src`; throws DataException when it is not JSON, nests too deep or is too large.
SourceDoc parseDoc(const SourceText& src, const LoadLimits& limits);

/// A position inside a document: a chain of keys and indices up to the root, kept on the stack
/// while the builder walks the tree and turned into a JSON pointer only when needed.
class Where {
public:
    explicit Where(const SourceDoc& doc) : doc_(&doc) {}
    Where key(std::string_view k) const { return Where(doc_, this, k, 0); }
    Where index(size_t i) const { return Where(doc_, this, {}, i + 1); }
    const SourceDoc& doc() const { return *doc_; }
    std::string pointer() const;
    [[noreturn]] void fail(std::string message) const;

private:
    Where(const SourceDoc* d, const Where* up, std::string_view k, size_t i) : doc_(d), up_(up), key_(k), index_(i) {}
    const SourceDoc* doc_;
    const Where* up_ = nullptr;
    std::string_view key_;
    size_t index_ = 0;  // 1-based; 0 for a key or the root
};

/// Appends "/key" with JSON pointer escaping.
void appendPointerKey(std::string& out, std::string_view key);
/// The pointer of `target` below `root` (both in one document), "" when it is not there.
std::string pointerBelow(const Json& root, const Json* target);

}  // namespace eng::scene
