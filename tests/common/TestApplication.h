// The application object of a test executable. A test folder whose code
// needs the program's own application class (its event notification) sets
// the factory from a static initialiser; the others get a plain QApplication.
#pragma once
#include <QApplication>
#include <functional>

std::function<QApplication*(int&, char**)>& TestApplicationFactory();
