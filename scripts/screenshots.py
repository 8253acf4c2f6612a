#!/usr/bin/python3
"""Takes the screenshots of the help document and the README from a running demo installation.

    scripts/screenshots.py DEMO_DIR OUT_DIR

Needs a desktop with the accessibility bus (for example ../shared/tools/desktop.sh or any X session
with at-spi2-core), ImageMagick's import and convert, and python3-pyatspi. Starts DEMO_DIR/Pilotex,
brings each page to the front through the accessibility bus as a user's click would, and writes
OUT_DIR/<page>.png, 1200 pixels wide with a reduced palette so the help document stays small.
Then starts DEMO_DIR/konfigurator and writes its window as OUT_DIR/konfigurator.png (needs xdotool).
"""
import os
import subprocess
import sys
import time

from kompendo_atspi import application, shown_button

PAGES = [
    ('planner', 'Terminarz'),
    ('employees', 'Biurownik Szefa'),
    ('contractors', 'Biurownik Sekretarki'),
    ('personnel-files', 'Biurownik Księgowej'),
    ('my-documents', 'Moje dokumenty'),
    ('documents', 'BHP'),
]


def shoot(path):
    subprocess.run(['import', '-window', 'root', '-resize', '1200x', path], check=True)
    subprocess.run(['convert', path, '-dither', 'None', '-colors', '96', 'PNG8:' + path], check=True)


def shoot_configurator(demo, out, env):
    """The configurator's window alone, at its own size."""
    konfigurator = subprocess.Popen([os.path.join(demo, 'konfigurator')], cwd=demo, env=env)
    try:
        time.sleep(3)
        window = subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', '^Konfigurator aplikacji Pilotex$'],
                                check=True, capture_output=True, text=True).stdout.split()[0]
        path = os.path.join(out, 'konfigurator.png')
        subprocess.run(['import', '-window', window, path], check=True)
        subprocess.run(['convert', path, '-dither', 'None', '-colors', '96', 'PNG8:' + path], check=True)
        print('konfigurator.png')
    finally:
        konfigurator.kill()
        konfigurator.wait()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    demo, out = (os.path.abspath(a) for a in sys.argv[1:])
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1', QTWEBENGINE_DISABLE_SANDBOX='1')
    pilotex = subprocess.Popen([os.path.join(demo, 'Pilotex')], cwd=demo, env=env)
    try:
        app = application('Pilotex')
        time.sleep(3)
        for page, caption in PAGES:
            target = shown_button(app, caption)
            if target is None:
                sys.exit(f'no button {caption!r}')
            action = target.queryAction()
            action.doAction(0)
            time.sleep(2)
            shoot(os.path.join(out, page + '.png'))
            print(f'{page}.png')
    finally:
        pilotex.kill()
        pilotex.wait()
    shoot_configurator(demo, out, env)
    return 0


if __name__ == '__main__':
    sys.exit(main())
