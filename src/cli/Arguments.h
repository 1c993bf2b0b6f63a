#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

namespace ginrei::cli {

// The arguments of one command (those after its name), parsed by
// QCommandLineParser with the command's options and --help / -h.
class CommandArguments {
public:
    // How the arguments read.
    enum class Outcome {
        Parsed,           // the options and the positional arguments are there
        Help,             // --help or -h was given
        UnknownArgument,  // an option the command has not, or a positional one too many
        MissingValue,     // the last argument is an option that takes a value
    };

    CommandArguments(const QString& command, std::initializer_list<QCommandLineOption> options);

    // Parses `args`; more than `maxPositional` positional arguments is an
    // unknown argument, as an unknown option is.
    Outcome parse(const QStringList& args, qsizetype maxPositional);

    bool isSet(const QCommandLineOption& option) const { return parser_.isSet(option); }
    QString value(const QCommandLineOption& option) const { return parser_.value(option); }
    // The option's value as a whole number; nothing when the option is not
    // given or its value is no whole number.
    std::optional<int> number(const QCommandLineOption& option) const;
    qsizetype positionalCount() const { return parser_.positionalArguments().size(); }
    // Positional argument `i`, empty when not given.
    QString positional(qsizetype i) const { return parser_.positionalArguments().value(i); }
    // With MissingValue: the option given last, without its value.
    const QString& optionWithoutValue() const { return optionWithoutValue_; }
    // With UnknownArgument: the argument refused, as typed.
    const QString& unknownArgument() const { return unknownArgument_; }

private:
    QString command_;
    QCommandLineParser parser_;
    QCommandLineOption help_;
    QString optionWithoutValue_;
    QString unknownArgument_;
};

}  // namespace ginrei::cli
