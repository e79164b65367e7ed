// Stand-ins for the options dialog. Each keeps the dialog hidden and names the operation of
// the dialog that replaces it.
#include "shell/optionsdialog.h"

// Replaced by OptionsDialog::init (Dialog::init, then OptionsDialog::build).
void initdialogs() {}

// Replaced by the resources' device-created step and OptionsDialog::ondevicecreated.
HRESULT dialogsdevicecreated()
{
    return S_OK;
}

// Replaced by the resources' device-reset step and OptionsDialog::ondevicereset.
HRESULT dialogsdevicereset()
{
    return S_OK;
}

// Replaced by the resources' device-lost step and OptionsDialog::ondevicelost.
void dialogsdevicelost() {}

// Replaced by the resources' device-destroyed step.
void dialogsdevicedestroyed() {}

// Replaced by the input-method handling and OptionsDialog::msgproc; a hidden dialog leaves
// every message to the game.
bool dialogsmsgproc(HWND, UINT, WPARAM, LPARAM)
{
    return true;
}

// Replaced by OptionsDialog::render; a hidden dialog draws nothing.
bool dialogsrender()
{
    return true;
}

// Replaced by OptionsDialog::show with the opposite of its shown flag.
void toggleoptions() {}
