#pragma once

class QWidget;

// The programs and the document the main window starts. Each is handed to the operating
// system and left to run on its own: nothing waits for it. A target that is not there (no
// calculator or text editor installed, no Rachmo or configurator in the program folder, no help
// document or no application to show it) is named in a message that says what to do.
namespace Launchers {

void StartCalculator();
void StartTextEditor();
// inst/rachmo/rachmo under the program folder.
void StartInvoicing();
// konfigurator beside Pilotex, without arguments: it then edits the configuration file it
// finds by its own rule, which is ours when both lie in one folder.
void StartConfigurator();
// opis.doc in the program folder, in the application associated with it.
void OpenHelp(QWidget *owner);

} // namespace Launchers
