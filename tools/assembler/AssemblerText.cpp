/*
 * Translates the text form line by line into calls on a ScenarioBuilder. Each line is split by
 * words, and statement picks the builder call by the first word; the operands of a command go
 * through token, which turns each word into a piece of postfix code. Problems are thrown as
 * exceptions from any depth and become one message with a line number in assembleText.
 * Declarations take effect in the order they are read, while labels are matched only after the
 * last line.
 */
#include "tools/assembler/AssemblerText.h"

#include "baselib/platform/CodePage.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace velto::tools {
namespace {

using zolib2::platform::utf8ToCp932;

// Carries only the reason; assembleText catches it and puts the line number in front.
struct SyntaxError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Splits a line into words; a quoted word keeps its spaces and its quotes;
// brackets are words of their own.
std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            // A comment starts only where a word could start, so the operator i# stays whole and a
            // # inside quotes is text.
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::string word = "\"";
            ++i;
            while (i < line.size() && line[i] != '"') {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    char e = line[++i];
                    word += e == 'n' ? '\n' : e;
                } else {
                    word += line[i];
                }
                ++i;
            }
            if (i >= line.size())
                throw SyntaxError("unterminated string");
            ++i;
            // The quotes stay on the word so that later steps can tell the string "12" from the
            // number 12.
            out.push_back(word + "\"");
        } else if (c == '[' || c == ']') {
            out.emplace_back(1, c);
            ++i;
        } else {
            std::string word;
            // Brackets and quotes end a plain word too, which is why 5=[i:0] needs no spaces: it
            // gives 5=, [, i:0 and ].
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                   line[i] != '[' && line[i] != ']' && line[i] != '"')
                word += line[i++];
            out.push_back(word);
        }
    }
    return out;
}

bool quoted(const std::string& w)
{
    return w.size() >= 2 && w.front() == '"' && w.back() == '"';
}

std::string unquote(const std::string& w)
{
    if (!quoted(w))
        throw SyntaxError("expected a quoted string, got " + w);
    // The conversion comes after the split, so the quote and backslash tests run on UTF-8, where
    // those byte values never occur inside a longer character.
    return utf8ToCp932(w.substr(1, w.size() - 2));
}

// A number that fits its field: by default any 32-bit value, signed or not,
// so that nothing is cut off silently.
long long number(const std::string& w, long long lo = INT32_MIN, long long hi = UINT32_MAX)
{
    char* end = nullptr;
    // Base 0 accepts decimal, 0x hexadecimal and octal with a leading 0, so 010 is 8. A value too
    // large for strtoll comes back as the limit of long long, which the range test then refuses.
    long long v = std::strtoll(w.c_str(), &end, 0);
    if (w.empty() || *end)
        throw SyntaxError("expected a number, got " + w);
    if (v < lo || v > hi)
        throw SyntaxError("number out of range: " + w);
    return v;
}

// Tries the forms in a fixed order: quoted string, label, prefixed operand, operator, number with
// a width, plain number. Operators must come before numbers, since a lone - would otherwise fail
// as a number; -5 is not in the operator table and goes on to the number. The word must not be
// empty.
Expr token(const std::string& w, const ScenarioBuilder& b)
{
    if (quoted(w))
        return Expr::string(unquote(w));
    if (w[0] == '@')
        return Expr::label(w.substr(1));
    // A colon means an operand kind after a letter but a width after a digit or a minus sign: s:3
    // is a string variable, 300:2 is the value 300 in two bytes.
    auto colon = w.find(':');
    if (colon != std::string::npos && colon > 0 && !std::isdigit(static_cast<unsigned char>(w[0])) &&
        w[0] != '-') {
        std::string kind = w.substr(0, colon);
        if (kind == "r") {
            // A resource by name, so that the indices follow the table.
            int index = b.findResource(w.substr(colon + 1));
            if (index < 0)
                throw SyntaxError("no resource " + w.substr(colon + 1) + " declared before");
            return Expr::integer(index);
        }
        auto n = static_cast<std::uint32_t>(number(w.substr(colon + 1), 0));
        if (kind == "i")
            return Expr::intVariable(n);
        if (kind == "b")
            return Expr::boolVariable(n);
        if (kind == "s")
            return Expr::stringVariable(n);
        // Frame slots share the variable codes and differ by bit 31, so li:3 is int variable
        // 0x80000003.
        if (kind == "li")
            return Expr::intVariable(localVariable(n));
        if (kind == "ls")
            return Expr::stringVariable(localVariable(n));
        throw SyntaxError("unknown operand " + w);
    }
    Op op;
    if (opByName(w, &op))
        return Expr::raw({static_cast<std::uint8_t>(op)});
    if (colon != std::string::npos) {
        int width = static_cast<int>(number(w.substr(colon + 1)));
        return Expr::integerWidth(static_cast<std::int32_t>(number(w.substr(0, colon))), width);
    }
    // Values above the signed range keep their 32 bits: 4294967295 becomes -1 and takes the
    // one-byte form.
    return Expr::integer(static_cast<std::int32_t>(number(w)));
}

void statement(const std::vector<std::string>& w, ScenarioBuilder& b)
{
    const std::string& verb = w[0];
    // Counts the verb as well, so need(3) asks for two operands; it must run before w[1] or later
    // words are read.
    auto need = [&](std::size_t n) {
        if (w.size() < n)
            throw SyntaxError(verb + " needs " + std::to_string(n - 1) + " operands");
    };
    if (verb == "version") {
        need(2);
        b.setVersion(static_cast<std::uint32_t>(number(w[1], 0)));
    } else if (verb == "option") {
        need(3);
        // The quotes decide the option's type: 640 is stored as an integer, "640" as a string.
        if (quoted(w[2]))
            b.option(w[1], unquote(w[2]));
        else
            b.option(w[1], static_cast<std::int32_t>(number(w[2])));
    } else if (verb == "int" || verb == "bool" || verb == "string") {
        // The builder's index is not kept: i:N, b:N and s:N count the declarations of their own
        // kind from 0.
        need(2);
        bool system = w.size() > 2 && w[2] == "system";
        if (verb == "int")
            b.intVariable(w[1], system);
        else if (verb == "bool")
            b.boolVariable(w[1], system);
        else
            b.stringVariable(w[1], system);
    } else if (verb == "function") {
        need(2);
        std::vector<ScenarioBuilder::Local> locals;
        for (std::size_t i = 2; i < w.size(); ++i) {
            auto colon = w[i].find(':');
            std::string type = w[i].substr(0, colon);
            if (colon == std::string::npos || (type != "int" && type != "string"))
                throw SyntaxError("locals are written int:NAME or string:NAME");
            locals.push_back({w[i].substr(colon + 1), std::uint8_t(type == "string")});
        }
        b.function(w[1], locals);
    } else if (verb == "runtime") {
        need(2);
        b.runtimeFile(quoted(w[1]) ? unquote(w[1]) : w[1]);
    } else if (verb == "explanation") {
        need(3);
        b.explanation(w[1], static_cast<std::uint32_t>(number(w[2], 0)));
    } else if (verb == "resource") {
        need(5);
        std::string file = quoted(w[4]) ? unquote(w[4]) : w[4];
        if (w.size() > 5)
            b.archiveResource(w[1], w[2], w[3], file, static_cast<std::uint32_t>(number(w[5], 0)));
        else
            b.resource(w[1], w[2], w[3], file);
    } else if (verb == "label") {
        need(2);
        // Labels are exported unless marked local; both kinds can be the target of @label.
        b.code().label(w[1], !(w.size() > 2 && w[2] == "local"));
    } else if (verb == "text") {
        need(2);
        b.code().text(unquote(w[1]));
    } else if (verb == "end") {
        b.code().end();
    } else if (verb == "command") {
        need(2);
        std::vector<Param> params;
        std::size_t i = 2;
        while (i < w.size()) {
            const std::string& head = w[i];
            if (head.size() < 2 || head.back() != '=')
                throw SyntaxError("parameters are written ID=[EXPR]");
            // 0xFF is kept out because that byte ends the parameter list in the code.
            auto id = static_cast<std::uint8_t>(number(head.substr(0, head.size() - 1), 0, 0xFE));
            if (++i >= w.size() || w[i] != "[")
                throw SyntaxError("parameters are written ID=[EXPR]");
            Expr value;
            // Starts by stepping past the opening bracket. 1=[i:0 5 +] appends the bytes 16 0 0 0
            // 0, then 3 5, then 145. An empty pair of brackets gives an empty expression.
            while (++i < w.size() && w[i] != "]")
                value.then(token(w[i], b));
            if (i >= w.size())
                throw SyntaxError("missing ]");
            ++i;
            params.push_back({id, value});
        }
        b.code().command(static_cast<std::uint16_t>(number(w[1], 0, 0xFFFF)), params);
    } else {
        throw SyntaxError("unknown statement " + verb);
    }
}

} // namespace

// Stops at the first error, and the builder then keeps what the earlier lines added. The error
// pointer may be null.
bool assembleText(const std::string& text, ScenarioBuilder& builder, std::string* error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    try {
        while (std::getline(lines, line)) {
            ++number;
            std::vector<std::string> w = words(line);
            if (!w.empty())
                statement(w, builder);
        }
        // Called only for its check: it throws when a label is used but never placed. The message
        // then carries the number of the last line, since the whole text has been read.
        builder.code().resolve();
    } catch (const std::exception& e) {
        if (error)
            *error = "line " + std::to_string(number) + ": " + e.what();
        return false;
    }
    return true;
}

} // namespace velto::tools
