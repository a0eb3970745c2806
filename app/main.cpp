/*
 * Builds the reminder application from the command line and returns its exit code.
 */
#include "app/reminderapp.h"

int main(int argc, char** argv) {
  nv::CReminderApp application(argc, argv);
  return application.Run();
}
