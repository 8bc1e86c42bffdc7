#include "model/DocumentEdit.h"

#include <algorithm>

namespace
{
class EditSequence final : public DocumentEdit
{
public:
    explicit EditSequence(std::vector<std::unique_ptr<DocumentEdit>> e) : edits(std::move(e)) {}

    void apply(MInstrument& instrument) override
    {
        for (auto& edit : edits)
            edit->apply(instrument);
    }
    void revert(MInstrument& instrument) override
    {
        // A later edit may work on what an earlier one made (samples in a new group).
        for (auto it = edits.rbegin(); it != edits.rend(); ++it)
            (*it)->revert(instrument);
    }
    void attachSelection(EditSelection& selection) override
    {
        for (auto& edit : edits)
            edit->attachSelection(selection);
    }
    unsigned scope() const override
    {
        unsigned bits = 0;
        for (const auto& edit : edits)
            bits |= edit->scope();
        return bits;
    }

private:
    std::vector<std::unique_ptr<DocumentEdit>> edits;
};
} // namespace

std::unique_ptr<DocumentEdit> makeEditSequence(std::vector<std::unique_ptr<DocumentEdit>> edits)
{
    // A maker may return null when nothing would change, as makeGroupActiveEdit does; the sequence
    // calls through its entries without testing them.
    std::erase(edits, nullptr);
    if (edits.empty())
        return nullptr;
    if (edits.size() == 1)
        return std::move(edits.front());
    return std::make_unique<EditSequence>(std::move(edits));
}
