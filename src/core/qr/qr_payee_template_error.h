#pragma once

#include <QString>
#include <exception>

namespace zorvik {

// Failures of the payee templates; `text` gives the sentence of any error of the QR area.
class QRPayeeTemplateError : public std::exception {
public:
    enum class Kind { nameRequired, invalidID, unreadable, writeFailed };

    explicit QRPayeeTemplateError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }

    // The one Czech sentence shown to the user.
    QString message() const;
    const char *what() const noexcept override;

    // `text(for:)`: the Czech sentence of an account error, a descriptor error or a template
    // error; anything else failed while saving.
    static QString text(std::exception_ptr error);

    friend bool operator==(const QRPayeeTemplateError &a, const QRPayeeTemplateError &b)
    {
        return a.m_kind == b.m_kind;
    }

private:
    Kind m_kind;
};

} // namespace zorvik
