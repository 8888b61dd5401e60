// The coordinate-system dialog: which screen direction each data axis takes.
#pragma once
#include <cstdint>

#include "formlib/formlib.h"

// The screen direction a data axis takes, as XDirection, YDirection and ZDirection hold it.
enum DirectionCode : int32_t { dirUp = 0, dirInto = 1, dirRight = 2, dirDown = 3, dirOutOf = 4, dirLeft = 5 };
constexpr int32_t kDirectionCount = 6;

class TCoordSystemDialog : public formlib::TForm {
public:
    explicit TCoordSystemDialog(formlib::TComponent *Owner);

    // Published components, in their declared order.
    formlib::TImage *CSImage = nullptr;
    formlib::TButton *Apply = nullptr;
    formlib::TButton *Button2 = nullptr;
    formlib::TButton *UpDirection = nullptr;
    formlib::TButton *DownDirection = nullptr;
    formlib::TButton *LeftDirection = nullptr;
    formlib::TButton *RightDirection = nullptr;
    formlib::TButton *LDDirection = nullptr;
    formlib::TButton *RUDirection = nullptr;

    // Published handlers: every showing starts from a blank sketch; each click assigns the next axis.
    void FormShow(formlib::TComponent *Sender);
    void UpDirectionClick(formlib::TComponent *Sender);
    void DownDirectionClick(formlib::TComponent *Sender);
    void LeftDirectionClick(formlib::TComponent *Sender);
    void RightDirectionClick(formlib::TComponent *Sender);
    void LDDirectionClick(formlib::TComponent *Sender);
    void RUDirectionClick(formlib::TComponent *Sender);

    // The three axes' direction codes (DirectionCode). Step is the axis the next click assigns (1 X, 2 Y,
    // 3 Z; 4 when done). Read by the main form.
    int32_t Step = 0;
    int32_t XDirection = 0;
    int32_t YDirection = 0;
    int32_t ZDirection = 0;

private:
    void DirectionClick(int32_t code);
    void AssignAxis(formlib::TButton *button, int32_t code);
    void ShowAllDirections();
    void EnableAllDirections();
    void DisableAllDirections();
};
