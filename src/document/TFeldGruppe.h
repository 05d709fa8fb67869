// TFeldGruppe: a field that holds other fields of one area as its members
// and moves, resizes and aligns them as one. Members keep their own kinds
// and data; while they belong to a group they are not in the field list and
// are drawn, saved, cloned and freed through it.
#pragma once
#include "document/TFeldBasis.h"

#include <functional>
#include <memory>
#include <vector>

class TFelder;

class TFeldGruppe : public TFeldBasis
{
public:
    TFeldGruppe(TFeldBereich* bereich, TPreview* view, float x, float y);
    ~TFeldGruppe() override;

    // A group of the fields of List that lie in Felder and share the first
    // field's area; the members leave Felder, fields of other areas stay.
    // The caller adds the group to the list.
    static std::unique_ptr<TFeldGruppe> CreateFromList(const std::vector<TFeldBasis*>& List, TFelder& Felder);
    // Gives the members back: each is appended to Felder and handed to
    // Select; the member list is emptied without freeing them. The first
    // member, or none. The caller frees the group.
    TFeldBasis* Dissolve(TFelder& Felder, const std::function<void(TFeldBasis*)>& Select = {});

    void ShiftMembersX(float Delta);
    void ShiftMembersY(float Delta);
    int MemberCount() const { return int(Glieder.size()); }
    TFeldBasis* Member(int Index) const { return Glieder[size_t(Index)].get(); }

    QString GetTypName() const override;
    void SetBereich(TFeldBereich* bereich) override;
    void SetHeight(float value) override;
    void SetX(float value) override;
    void SetY(float value) override;
    void SetWidth(float value) override;
    void ReadFrom(TReader& reader) override;
    void ReadMemberFrom(TReader& reader) override;
    void WriteTo(TWriter& writer) override;
    void WriteWithProgress(TWriter& writer) override;
    int GetProgressSteps() const override;
    QString GetInspectorText() const override;
    void MoveBy(float dx, float dy) override;
    void ResizeBy(int handle, float dx, float dy) override;
    void FinishEdit() override;
    void FinishEditEx(bool mirrored) override;
    void CollectFonts(QStringList& fonts) const override;
    bool UsesDatenFelder() const override;
    void AlignLeftInBereich(bool AlignContent = false) override;
    void AlignCenterHInBereich(bool AlignContent = false) override;
    void AlignRightInBereich(bool AlignContent = false) override;
    void AlignTopInBereich(bool AlignContent = false) override;
    void AlignCenterVInBereich(bool AlignContent = false) override;
    void AlignBottomInBereich(bool AlignContent = false) override;
    void Draw(TMyGraphics& graphics) override;
    bool IsVariable() const override;
    bool HasOleObject() const override;
    void Assign(const TFeldBasis& other) override;

private:
    // Members are written with the inline objects the reader expects.
    void WriteMembers(TWriter& writer, bool WithProgress, bool InlineObjects);
    void ReadMembers(TReader& reader, bool AsMembers);
    void AlignKeeping(bool Horizontal, const std::function<void()>& Align);

    std::vector<std::unique_ptr<TFeldBasis>> Glieder;
    QRectF StartRect; // PosX, PosY, Width, Height when the running edit began
};
