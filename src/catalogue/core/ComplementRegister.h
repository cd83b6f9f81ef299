#pragma once

#include "foundation/core/Database.h"
#include "foundation/core/Money.h"

#include <QString>
#include <vector>

namespace vb {

struct Complement {
    qint64 code = 0; // CodCompl
    QString name;    // Complemento
    Money value;     // valor
};

struct SectionLink {
    qint64 id = 0; // cadcomplementosecao.id; 0 for a section of the system list
    qint64 section = 0;
    QString name;
};

// The complements and the sections that offer them. Links are written at once, apart from the
// complement's own "Salvar".
class ComplementRegister {
public:
    explicit ComplementRegister(Database& db)
        : m_db(db)
    {}

    std::vector<Complement> complements();
    std::vector<SectionLink> sections();
    // The sections linked to the complement, by name; none for a complement not yet saved (0).
    std::vector<SectionLink> linkedSections(qint64 complement);

    // A new complement gets the code the database gives it.
    qint64 insert(const QString& name, Money value);
    void update(qint64 code, const QString& name, Money value);

    // Links the section once: two workstations linking the same pair leave one link. False when
    // the link was already there.
    bool link(qint64 complement, qint64 section);
    // False when another workstation had already taken the link away.
    bool unlink(qint64 complement, qint64 linkId);

private:
    Database& m_db;
};

} // namespace vb
